// The game scene: the run's score, the music voice, quitting with Delete, pause and resume.
#include "audio/audio.h"
#include "core/frame.h"
#include "input/input.h"
#include "scenes/scenes.h"

int32_t score;
int32_t score_gain;
int32_t bgm_sound = -1;
bool game_paused;

static bool MusicIsValid() {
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
    bgm_sound = sound_ids[SOUND_ID_BGM0];
}

static bool PausePressed() {
    return pad_counters[INPUT_PAD_START] == 1 || pad_counters[INPUT_PAD_BACK] == 1 ||
           key_counters[INPUT_KEY_RETURN] == 1 || key_counters[INPUT_KEY_BACK] == 1 || mouse_right == 1;
}

void GameSceneUpdate() {
    // Delete is read from the system itself, so a tap between two frames still quits; while the key
    // stays down the request repeats and the running fade refuses it.
    if (InputAsyncKeyState(VK_DELETE) != 0) ScreenFadeRequest(SceneEnterTitle, EaseInOutSine, 0);

    // Several pause buttons in one frame toggle once; holding one toggles once.
    if (!PausePressed()) return;
    if (game_paused) {
        game_paused = false;
        if (MusicIsValid()) SoundSetVolume(bgm_sound, 0.4f);
        SoundRequest(sound_ids[SOUND_ID_SPIRAL_CANCEL], 0.4f);
    } else if (!ScreenFadeIsActive()) {
        game_paused = true;
        if (MusicIsValid()) SoundSetVolume(bgm_sound, 0.2f);
        SoundRequest(sound_ids[SOUND_ID_SPIRAL], 0.4f);
    }
}
