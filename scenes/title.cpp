// The title scene: the logo's drop-in, the start prompt, the control scheme switch and the how-to-play page.
#include <cmath>

#include "audio/audio.h"
#include "input/input.h"
#include "render/render.h"
#include "scenes/scenes.h"

float title_appear;
int32_t title_start_length;
int32_t title_start_timer;
int32_t title_mode_length;
int32_t title_mode_timer;
bool title_howto;

static TEXTURE_RECORD title_logo_texture;
static TEXTURE_RECORD title_start_keyboard_texture;
static TEXTURE_RECORD title_start_mouse_texture;
static TEXTURE_RECORD title_mode_mouse_texture;
static TEXTURE_RECORD title_mode_keyboard_texture;
static TEXTURE_RECORD title_rule_keyboard_texture;
static TEXTURE_RECORD title_rule_mouse_texture;
static TEXTURE_RECORD title_howto_keyboard_texture;
static TEXTURE_RECORD title_howto_mouse_texture;
static TEXTURE_RECORD title_howto_end_keyboard_texture;
static TEXTURE_RECORD title_howto_end_mouse_texture;

// A Shift press waiting for its release to toggle the how-to-play page. Shift is half of the chord
// that types + on most layouts (Shift+= on a US keyboard, Shift+; on a Japanese one), and + turns the
// volume up; only a Shift let go without + pressed meanwhile toggles the page.
static bool title_shift_pending;

static constexpr int32_t TITLE_START_FRAMES = 40;
static constexpr int32_t TITLE_MODE_FRAMES = 40;
static constexpr float TITLE_APPEAR_STEP = 1.0f / 120.0f;

void TitleEnter() {
    title_appear = 0.0f;
    title_howto = false;
    title_shift_pending = false;
    title_start_timer = 0;
    title_start_length = 0;
    ScoreReset();
    HudReset();
    CameraReset();
    ObjectUpdateDelaySet(0);
    BackgroundSelect(BACKGROUND_VARIANT_FIELD);

    title_logo_texture = texture_records[TEXTURE_ID_TITLE];
    title_start_keyboard_texture = texture_records[TEXTURE_ID_TITLE_START];
    title_start_mouse_texture = texture_records[TEXTURE_ID_TITLE_START_2];
    title_mode_mouse_texture = texture_records[TEXTURE_ID_T_MODE_MOUSE];
    title_mode_keyboard_texture = texture_records[TEXTURE_ID_T_MODE_KEYBOARD];
    title_rule_keyboard_texture = texture_records[TEXTURE_ID_GAME_RULE];
    title_rule_mouse_texture = texture_records[TEXTURE_ID_GAME_RULE_2];
    title_howto_keyboard_texture = texture_records[TEXTURE_ID_TITLE_HOWTOPLAY];
    title_howto_mouse_texture = texture_records[TEXTURE_ID_TITLE_HOWTOPLAY_2];
    title_howto_end_keyboard_texture = texture_records[TEXTURE_ID_TITLE_HOWTOPLAYEND];
    title_howto_end_mouse_texture = texture_records[TEXTURE_ID_TITLE_HOWTOPLAYEND_2];
}

// Each scheme has its own start button: the right mouse button, or pad Start and Enter.
static bool TitleStartPressed() {
    if (input_mode) return mouse_right == 1;
    return pad_counters[INPUT_PAD_START] == 1 || key_counters[INPUT_KEY_RETURN] == 1;
}

// Once per frame however many of its inputs came: the middle button and the stick clicks when pressed,
// a Shift when let go alone. A Shift pressed together with one of the others is part of their toggle.
static bool TitleHowtoPressed() {
    const bool pressed =
        mouse_middle == 1 || pad_counters[INPUT_PAD_LTHUMB] == 1 || pad_counters[INPUT_PAD_RTHUMB] == 1;
    const bool shiftPressed = key_counters[INPUT_KEY_LSHIFT] == 1 || key_counters[INPUT_KEY_RSHIFT] == 1;
    const bool shiftHeld = key_counters[INPUT_KEY_LSHIFT] > 0 || key_counters[INPUT_KEY_RSHIFT] > 0;
    if (shiftPressed) title_shift_pending = !pressed;
    if (key_counters[INPUT_KEY_PLUS] > 0) title_shift_pending = false;
    const bool shiftAlone = title_shift_pending && !shiftHeld;
    if (shiftAlone) title_shift_pending = false;
    return pressed || shiftAlone;
}

void TitleUpdate() {
    // F9 is the developer's way into the map editor; it goes through the same fade as every scene.
    if (InputAsyncKeyState(VK_F9) != 0) SceneChangeRequest(SCENE_ID_EDITOR);

    if (!ScreenFadeIsActive() && TitleStartPressed() && title_start_length <= 0) {
        title_start_length = TITLE_START_FRAMES;
        SoundRequest(sound_ids[SOUND_ID_START], 1.0f);
        title_start_timer = TITLE_START_FRAMES - 1;
    } else if (title_start_timer > 0) {
        title_start_timer--;
        if (title_start_timer == 0) ScreenFadeRequest(SceneEnterGame, EaseInOutSine, 0);
    }

    if (TitleHowtoPressed()) title_howto = !title_howto;

    // Only the other scheme's own button switches; it never starts the game.
    bool switched = false;
    if (input_mode) {
        if (pad_counters[INPUT_PAD_B] == 1 || key_counters[INPUT_KEY_SPACE] == 1) {
            InputModeSet(false);
            switched = true;
        }
    } else if (mouse_left == 1) {
        InputModeSet(true);
        switched = true;
    }
    if (switched) {
        title_mode_timer = TITLE_MODE_FRAMES;
        title_mode_length = TITLE_MODE_FRAMES;
        SoundRequest(sound_ids[SOUND_ID_START], 0.5f);
    }
    if (title_mode_timer > 0) title_mode_timer--;

    title_appear += TITLE_APPEAR_STEP;
    if (title_appear > 1.0f) title_appear = 1.0f;
}

static void TitleQuad(float x, float y, float w, float h, const COLOR4& color, int32_t slot) {
    SPRITE_MATRIX world = SpriteMatrixIdentity();
    SpriteMatrixApply(world, x, y, 0.0f, w, h);
    SpriteDrawMatrix(world, color, slot, FLOAT2{0.0f, 0.0f}, FLOAT2{1.0f, 1.0f}, SPRITE_DRAW_MODE_NORMAL);
}

// A pop-in size: snaps to nothing when its timer starts and springs back to full as it runs out.
static float TitlePopSize(float full, int32_t timer, int32_t length) {
    if (timer <= 0 || length <= 0) return full;
    return full * EaseOutElastic(1.0f - static_cast<float>(timer) / static_cast<float>(length));
}

void TitleDraw() {
    const COLOR4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    const float appear = title_appear < 0.0f ? 0.0f : (title_appear > 1.0f ? 1.0f : title_appear);
    const float e = EaseOutBounce(appear);
    // The logo falls in from high above, bounces into place at -108 and then bobs gently.
    const float logoY = (-0.1f - 0.75f * (1.0f - e)) * 1080.0f + 8.0f * std::cos(static_cast<float>(frame_counter) / 50.0f);
    TitleQuad(0.0f, logoY, 960.0f, 540.0f, white, title_logo_texture.slot);

    if (!ScreenFadeIsActive()) {
        const float s = TitlePopSize(800.0f, title_start_timer, title_start_length);
        const int32_t slot = input_mode ? title_start_mouse_texture.slot : title_start_keyboard_texture.slot;
        TitleQuad(0.0f, 324.0f - 8.0f * std::sin(static_cast<float>(frame_counter) / 50.0f), s, s, white, slot);
    }

    // The indicator names the scheme a press would switch to.
    const float m = TitlePopSize(420.0f, title_mode_timer, title_mode_length);
    const int32_t modeSlot = input_mode ? title_mode_keyboard_texture.slot : title_mode_mouse_texture.slot;
    TitleQuad(-768.0f, 486.0f, m, m, COLOR4{1.0f, 1.0f, 1.0f, 0.75f}, modeSlot);

    const COLOR4 hint = {1.0f, 1.0f, 1.0f, 0.75f};
    if (title_howto) {
        // The strongly negative colour saturates to an 80 % black veil.
        TitleQuad(SCREEN_VEIL_RECT.x, SCREEN_VEIL_RECT.y, SCREEN_VEIL_RECT.width, SCREEN_VEIL_RECT.height,
                  COLOR4{-10.0f, -10.0f, -10.0f, 0.8f}, 0);
        TitleQuad(-192.0f, -108.0f, 1000.0f, 1000.0f, COLOR4{1.0f, 1.0f, 1.0f, 0.9f},
                  input_mode ? title_rule_mouse_texture.slot : title_rule_keyboard_texture.slot);
        TitleQuad(768.0f, 486.0f, 360.0f, 360.0f, hint,
                  input_mode ? title_howto_end_mouse_texture.slot : title_howto_end_keyboard_texture.slot);
    } else {
        TitleQuad(768.0f, 486.0f, 360.0f, 360.0f, hint,
                  input_mode ? title_howto_mouse_texture.slot : title_howto_keyboard_texture.slot);
    }
}
