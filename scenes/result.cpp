// The result scene: files the run's score, shows it with the five best, and returns to the title on confirm.
#include <cmath>

#include "audio/audio.h"
#include "input/input.h"
#include "render/render.h"
#include "scenes/scenes.h"

// Runs the score screen: entry copies and files the score, each update advances the fade-in and
// the leave countdown, and drawing only reads that state. ResultEnter has to run first, because it
// clears the timers and takes the texture records that ResultDraw uses. A confirm starts the
// countdown, and its end requests the fade to SceneEnterTitle.
int32_t result_score;
float result_appear;
bool result_fanfare_played;
// Stays at 40 after the countdown ends, until ResultEnter clears it, so it also marks that a
// confirm was already taken.
int32_t result_leave_length;
int32_t result_leave_timer;

static TEXTURE_RECORD result_label_texture;
static TEXTURE_RECORD result_heading_texture;
static TEXTURE_RECORD result_prompt_keyboard_texture;
static TEXTURE_RECORD result_prompt_mouse_texture;

static constexpr int32_t RESULT_LEAVE_FRAMES = 40;
static constexpr float RESULT_APPEAR_STEP = 1.0f / 120.0f;

void ResultEnter() {
    // A copy of its own, so the number drawn here does not change when ScoreReset clears the
    // running score.
    result_score = score;
    result_leave_timer = 0;
    result_leave_length = 0;
    HighscoreFileScore(result_score);
    result_fanfare_played = false;
    result_appear = 0.0f;
    HudReset();
    CameraFocusStop(1.0f);
    ObjectUpdateDelaySet(0);
    BackgroundSelect(BACKGROUND_VARIANT_FIELD);

    result_label_texture = texture_records[TEXTURE_ID_SCORE_TEXT];
    result_heading_texture = texture_records[TEXTURE_ID_R_HIGHSCORE];
    result_prompt_keyboard_texture = texture_records[TEXTURE_ID_R_TITLE];
    result_prompt_mouse_texture = texture_records[TEXTURE_ID_R_TITLE_2];
}

// Takes the buttons of both control schemes, whatever input_mode says. A count of 1 matches only
// the start of a press, so a held button does not confirm again.
static bool ResultConfirmPressed() {
    return pad_counters[INPUT_PAD_B] == 1 || pad_counters[INPUT_PAD_A] == 1 || pad_counters[INPUT_PAD_X] == 1 ||
           pad_counters[INPUT_PAD_Y] == 1 || key_counters[INPUT_KEY_SPACE] == 1 ||
           pad_counters[INPUT_PAD_START] == 1 || key_counters[INPUT_KEY_RETURN] == 1 || mouse_right == 1;
}

void ResultUpdate() {
    const bool fading = ScreenFadeIsActive();
    // The fanfare waits until the entry fade has cleared.
    if (!fading && !result_fanfare_played) {
        SoundRequest(sound_ids[SOUND_ID_CMAX], 0.75f);
        result_fanfare_played = true;
    }
    // The length test lets a single confirm through per visit; later presses fall to the countdown
    // branch. The timer starts at 39 and is not lowered in this same update, so the fade is
    // requested 39 updates later.
    if (!fading && ResultConfirmPressed() && result_leave_length <= 0) {
        result_leave_length = RESULT_LEAVE_FRAMES;
        SoundRequest(sound_ids[SOUND_ID_START], 1.0f);
        result_leave_timer = RESULT_LEAVE_FRAMES - 1;
    } else if (result_leave_timer > 0) {
        result_leave_timer--;
        if (result_leave_timer == 0) ScreenFadeRequest(SceneEnterTitle, EaseInOutSine, 0);
    }
    result_appear += RESULT_APPEAR_STEP;
    // Reached after about 120 updates, counted from entry and so running during the entry fade
    // too.
    if (result_appear > 1.0f) result_appear = 1.0f;
}

void ResultDraw() {
    const FLOAT2 whole = {0.0f, 0.0f};
    const FLOAT2 wholeScale = {1.0f, 1.0f};
    const float w = std::sin(static_cast<float>(frame_counter) / 70.0f);
    // Everything but the prompt is placed from y0, so it bobs together between -108 and -92.
    const float y0 = 8.0f * w - 100.0f;
    const float alpha = EaseInSine(result_appear);

    SpriteDraw(-342.9f, y0 + 40.0f, 500.0f, 10.0f, 0.0f, COLOR4{1.5f, 1.5f, 1.5f, 0.5f * alpha}, 0, whole,
               wholeScale);
    SpriteDraw(-492.9f, y0, 240.0f, 240.0f, 0.0f, COLOR4{1.5f, 1.5f, 1.5f, 0.75f * alpha},
               result_label_texture.slot, whole, wholeScale);
    const FLOAT2 digit = {75.0f, 75.0f};
    SpriteDrawNumber(result_score, FLOAT2{-155.4f, y0}, digit, 5, COLOR4{1.2f, 1.2f, 1.2f, alpha}, -20.0f, false);

    SpriteDraw(307.2f, y0 - 270.0f, 600.0f, 600.0f, 0.0f, COLOR4{1.0f, 1.0f, 1.0f, alpha},
               result_heading_texture.slot, whole, wholeScale);
    // Gold, silver and bronze for the first three ranks.
    const COLOR4 rankColors[HIGHSCORE_COUNT] = {
        {1.2f, 1.2f, 0.0f, alpha}, {0.8f, 0.8f, 0.9f, alpha}, {1.0f, 0.5f, 0.1f, alpha},
        {1.2f, 1.2f, 1.2f, alpha}, {1.2f, 1.2f, 1.2f, alpha},
    };
    // Rows are 80 apart, rank 0 on top. A rank added without its own entry in rankColors would get
    // zeros, alpha included.
    for (int r = 0; r < HIGHSCORE_COUNT; r++) {
        SpriteDrawNumber(highscores[r], FLOAT2{422.4f, y0 - 151.2f + 80.0f * static_cast<float>(r)}, digit, 5,
                         rankColors[r], -20.0f, false);
    }

    if (ScreenFadeIsActive()) return;
    // On confirm the prompt snaps small and springs back during the countdown.
    float s = 800.0f;
    if (result_leave_timer > 0 && result_leave_length > 0) {
        // With 39 of 40 left the easing gets 0.025, with 10 left 0.75; at 0 the branch is skipped
        // and the size is the full 800.
        s = 800.0f * EaseOutElastic(1.0f - static_cast<float>(result_leave_timer) /
                                               static_cast<float>(result_leave_length));
    }
    const int32_t slot = input_mode ? result_prompt_mouse_texture.slot : result_prompt_keyboard_texture.slot;
    SpriteDraw(0.0f, 324.0f - 8.0f * std::sin(static_cast<float>(frame_counter) / 50.0f), s, s, 0.0f,
               COLOR4{1.0f, 1.0f, 1.0f, 1.0f}, slot, whole, wholeScale);
}
