// The game scene: the run's score, the music voice, quitting with Delete, pause and resume.
#include "audio/audio.h"
#include "core/frame.h"
#include "input/input.h"
#include "platform/platform.h"
#include "scenes/scenes.h"

int32_t score;
int32_t score_gain;
int32_t bgm_sound = -1;
bool game_paused;

// A focus loss waits here until a pause may start (not during a fade), and is dropped when focus
// comes back first or the run is being handed over to the result.
static bool game_focus_was_active = true;
static bool game_focus_pause_pending;

bool GameMusicIsValid() {
    return bgm_sound >= 0 && bgm_sound < sound_count;
}

void GameSceneFlowReset() {
    game_paused = false;
    score_gain = 0;
    score = 0;
}

void ScoreReset() { score = 0; }

void ScoreAdd(int32_t gain) {
    score_gain += gain;
    const int64_t sum = static_cast<int64_t>(score) + gain;
    score = static_cast<int32_t>(sum < 0 ? 0 : (sum > 99999 ? 99999 : sum));
}

void ScoreGainClear() { score_gain = 0; }

void GameSceneStart() {
    game_paused = false;
    game_focus_was_active = platform_game_active;
    game_focus_pause_pending = false;
    bgm_sound = sound_ids[SOUND_ID_BGM0];
}

static bool PausePressed() {
    return pad_counters[INPUT_PAD_START] == 1 || pad_counters[INPUT_PAD_BACK] == 1 ||
           key_counters[INPUT_KEY_RETURN] == 1 || key_counters[INPUT_KEY_BACK] == 1 || mouse_right == 1;
}

static void GamePause() {
    game_paused = true;
    if (GameMusicIsValid()) SoundSetVolume(bgm_sound, 0.2f);
    SoundRequest(sound_ids[SOUND_ID_SPIRAL], 0.4f);
}

// Leaving the window during play pauses as the pause button does; coming back leaves it paused, so
// the player resumes when ready.
static void GameFocusPause() {
    if (game_focus_was_active && !platform_game_active) game_focus_pause_pending = true;
    if (platform_game_active) game_focus_pause_pending = false;
    game_focus_was_active = platform_game_active;
    if (!game_focus_pause_pending) return;
    if (game_paused || pending_scene != SCENE_ID_NONE) {
        game_focus_pause_pending = false;
    } else if (!ScreenFadeIsActive()) {
        game_focus_pause_pending = false;
        GamePause();
    }
}

void GameSceneUpdate() {
    // Delete is read from the system itself, so a tap between two frames still quits; while the key
    // stays down the request repeats and the running fade refuses it.
    if (InputAsyncKeyState(VK_DELETE) != 0) ScreenFadeRequest(SceneEnterTitle, EaseInOutSine, 0);

    // Several pause buttons in one frame toggle once; holding one toggles once.
    if (PausePressed()) {
        if (game_paused) {
            game_paused = false;
            if (GameMusicIsValid()) SoundSetVolume(bgm_sound, 0.4f);
            SoundRequest(sound_ids[SOUND_ID_SPIRAL_CANCEL], 0.4f);
        } else if (!ScreenFadeIsActive()) {
            GamePause();
        }
    }
    GameFocusPause();
}
