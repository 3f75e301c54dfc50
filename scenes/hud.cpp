// The heads-up display: the running score with its bump and wobble, the floating score pop-ups, the
// master volume keys with their indicator, and the player's notices.
#include <cmath>

#include "audio/audio.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"
#include "scenes/scenes.h"

HUD hud;
VOLUME_INDICATOR volume_indicator;
HUD_NOTICE hud_notice;

// Kept apart from the record: the title and result entries clear the whole record, the label stays.
static TEXTURE_RECORD hud_label_texture;

void HudReset() { hud = HUD{}; }

void HudInit() {
    HudReset();
    hud_label_texture = texture_records[TEXTURE_ID_SCORE_TEXT2];
}

void HudStart() {
    HudReset();
    hud.scoreEnabled = true;
}

static void HudScoreUpdate() {
    if (!hud.scoreEnabled) return;
    hud.shownScore = score;
    if (score_gain != 0) {
        // With every slot busy the gain shows neither a pop-up nor a bump.
        for (int n = 0; n < HUD_POPUP_COUNT; n++) {
            SCORE_POPUP& popup = hud.popups[n];
            if (popup.active) continue;
            popup.active = true;
            popup.value = score_gain;
            popup.timer = HUD_POPUP_FRAMES;
            popup.duration = HUD_POPUP_FRAMES;
            popup.slot = n;
            hud.bumpTimer = HUD_BUMP_FRAMES;
            hud.bumpDuration = HUD_BUMP_FRAMES;
            break;
        }
    }
    for (SCORE_POPUP& popup : hud.popups) {
        if (!popup.active) continue;
        if (popup.timer > 0) {
            popup.timer--;
        } else {
            popup.active = false;
        }
    }
    if (hud.bumpTimer > 0) hud.bumpTimer--;
    ScoreGainClear();
}

void HudUpdate() {
    HudScoreUpdate();
    VolumeKeysUpdate();
    HudNoticeUpdate();
}

static float HudClamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

static void HudScoreDraw() {
    if (!hud.scoreEnabled) return;
    float c = 0.0f;
    if (hud.bumpTimer > 0 && hud.bumpDuration > 0) {
        c = static_cast<float>(hud.bumpTimer) / static_cast<float>(hud.bumpDuration);
    }
    const float e = EaseOutBack(HudClamp01(c));
    const float w = std::sin(static_cast<float>(frame_counter) * 0.7f);
    const float dy = e * (-9.6f - w * 60.0f * 0.08f);
    const float k = e > 0.0f ? e * 0.9f + 1.1f : 1.1f;

    const FLOAT2 whole = {0.0f, 0.0f};
    const FLOAT2 wholeScale = {1.0f, 1.0f};
    SpriteDraw(-784.4f, -446.8f, 300.0f, 9.0f, 3.5f, COLOR4{1.5f, 1.5f, 1.5f, 0.5f}, 0, whole, wholeScale);
    SpriteDraw(-874.4f, -482.8f, 180.0f, 180.0f, 0.0f, COLOR4{1.5f, 1.5f, 1.5f, 1.0f}, hud_label_texture.slot, whole,
               wholeScale);

    const FLOAT2 digit = {60.0f, 60.0f};
    SpriteDrawNumber(hud.shownScore, FLOAT2{-619.2f, dy - 468.8f}, digit, 5, COLOR4{-1.0f, -1.0f, -1.0f, 0.75f},
                     -20.0f, false);
    SpriteDrawNumber(hud.shownScore, FLOAT2{-627.2f, dy - 476.8f}, digit, 5, COLOR4{k, k, k, 1.0f}, -20.0f, false);

    const FLOAT2 popupDigit = {36.0f, 36.0f};
    for (const SCORE_POPUP& popup : hud.popups) {
        if (!popup.active) continue;
        const float t =
            popup.duration > 0 ? HudClamp01(static_cast<float>(popup.timer) / static_cast<float>(popup.duration)) : 0.0f;
        const float alpha = EaseInOutSine(t);
        // Gains saturate to yellow, losses to cyan.
        const COLOR4 color = popup.value >= 0 ? COLOR4{2.0f, 2.0f, -0.2f, alpha} : COLOR4{-1.0f, 1.0f, 2.0f, alpha};
        const float rise = 36.0f - 36.0f * EaseOutElastic(1.0f - t);
        // A dark shadow first, a little down and right, then the number itself.
        const float offsets[2] = {4.8f, 0.0f};
        const COLOR4 colors[2] = {COLOR4{-1.0f, -1.0f, -1.0f, 0.75f * alpha}, color};
        for (int pass = 0; pass < 2; pass++) {
            const FLOAT2 at = {offsets[pass] - 724.4f,
                               offsets[pass] - 422.8f + 60.0f * static_cast<float>(popup.slot) + rise};
            SpriteDrawNumber(popup.value, at, popupDigit, -1, colors[pass], -12.0f, true);
        }
    }
}

void HudDraw() {
    HudScoreDraw();
    VolumeIndicatorDraw();
    HudNoticeDraw();
}

// ---- Master volume.

void VolumeIndicatorLoad() {
    volume_indicator = VOLUME_INDICATOR{};
    volume_indicator.slot = TextureLoad(VOLUME_INDICATOR_TEXTURE);
}

// A key-down since the last frame, auto-repeats included, so holding - or + keeps stepping.
static bool VolumeKeyPressed(int vk) { return (InputAsyncKeyState(vk) & 1) != 0; }

void VolumeKeysUpdate() {
    // Every key is asked each frame (no short cut), so a press is never left over for a later frame.
    const bool minusPressed = VolumeKeyPressed(VK_OEM_MINUS), subtractPressed = VolumeKeyPressed(VK_SUBTRACT);
    const bool plusPressed = VolumeKeyPressed(VK_OEM_PLUS), addPressed = VolumeKeyPressed(VK_ADD);
    const bool down = minusPressed || subtractPressed;
    const bool up = plusPressed || addPressed;
    const int16_t m = InputAsyncKeyState('M');
    const bool mute = (m & 1) != 0 && !volume_indicator.muteKeyHeld;
    volume_indicator.muteKeyHeld = (m & 0x8000) != 0;

    int32_t level = audio_master_level;
    bool muted = audio_master_muted;
    // A step from a level the file left between steps lands on the grid.
    if (down) {
        level = (level - 1) / AUDIO_MASTER_LEVEL_STEP * AUDIO_MASTER_LEVEL_STEP;
        muted = false;
    }
    if (up) {
        level = (level / AUDIO_MASTER_LEVEL_STEP + 1) * AUDIO_MASTER_LEVEL_STEP;
        muted = false;
    }
    if (mute) muted = !muted;
    if (down || up || mute) {
        AudioMasterSet(level, muted);
        volume_indicator.timer = VOLUME_INDICATOR_FRAMES;
    } else if (volume_indicator.timer > 0) {
        volume_indicator.timer--;
    }
}

// The panel sits over the top of the well, clear of the score, the level and the NEXT list.
constexpr float VOLUME_PANEL_X = 0.0f;
constexpr float VOLUME_PANEL_Y = -400.0f;
constexpr float VOLUME_PANEL_W = 600.0f;
constexpr float VOLUME_PANEL_H = 150.0f;
constexpr int32_t VOLUME_BARS = AUDIO_MASTER_LEVEL_MAX / AUDIO_MASTER_LEVEL_STEP;

void VolumeIndicatorDraw() {
    if (volume_indicator.timer <= 0) return;
    float alpha = static_cast<float>(volume_indicator.timer) / static_cast<float>(VOLUME_INDICATOR_FADE_FRAMES);
    if (alpha > 1.0f) alpha = 1.0f;
    const bool muted = audio_master_muted;
    const int32_t level = audio_master_level;

    // The top half of the picture is the level panel, the bottom half the muted one.
    SpriteDraw(VOLUME_PANEL_X, VOLUME_PANEL_Y, VOLUME_PANEL_W, VOLUME_PANEL_H, 0.0f, COLOR4{1.0f, 1.0f, 1.0f, alpha},
               volume_indicator.slot, FLOAT2{0.0f, muted ? 0.5f : 0.0f}, FLOAT2{1.0f, 0.5f});

    // Ten bars rising left to right, lit up to the level; a mute keeps the level shown, dimmed.
    const int32_t lit = (level + AUDIO_MASTER_LEVEL_STEP / 2) / AUDIO_MASTER_LEVEL_STEP;
    const COLOR4 on = muted ? COLOR4{0.8f, 0.8f, 0.9f, 0.45f * alpha} : COLOR4{1.2f, 1.0f, 0.45f, alpha};
    const COLOR4 off = COLOR4{0.35f, 0.4f, 0.65f, 0.55f * alpha};
    const FLOAT2 whole = {0.0f, 0.0f};
    const FLOAT2 wholeScale = {1.0f, 1.0f};
    for (int32_t i = 0; i < VOLUME_BARS; i++) {
        const float h = 16.0f + 6.0f * static_cast<float>(i);
        const float x = VOLUME_PANEL_X - 46.0f + 20.0f * static_cast<float>(i);
        SpriteDraw(x, VOLUME_PANEL_Y + 22.0f - h * 0.5f, 13.0f, h, 0.0f, i < lit ? on : off, 0, whole, wholeScale);
    }

    // The percent, right-aligned before the "%" of the picture.
    const int32_t digits = level >= 100 ? 3 : level >= 10 ? 2 : 1;
    const COLOR4 number = muted ? COLOR4{0.7f, 0.7f, 0.8f, 0.6f * alpha} : COLOR4{1.0f, 1.0f, 1.0f, alpha};
    SpriteDrawNumber(level, FLOAT2{VOLUME_PANEL_X + 236.0f, VOLUME_PANEL_Y - 12.0f}, FLOAT2{48.0f, 48.0f}, digits,
                     number, -22.0f, false);
}

// ---- Notices.

void HudNoticeLoad() {
    hud_notice = HUD_NOTICE{};
    hud_notice.slot = TextureLoad(HUD_NOTICE_TEXTURE);
    hud_notice.screenshotFailures = render_screenshot_failures;
    // A headless run has no device by choice; a window without one plays silent, which the player
    // would otherwise learn only from stderr.
    if (!run_options.headless && audio_backend == &audio_backend_null) HudNoticeShow(HUD_NOTICE_NO_SOUND);
}

void HudNoticeShow(HUD_NOTICE_ID id) {
    if (id < 0 || id >= HUD_NOTICE_COUNT) return;
    hud_notice.shown = id;
    hud_notice.timer = HUD_NOTICE_FRAMES;
}

void HudNoticeUpdate() {
    if (render_screenshot_failures != hud_notice.screenshotFailures) {
        hud_notice.screenshotFailures = render_screenshot_failures;
        HudNoticeShow(HUD_NOTICE_SCREENSHOT_FAILED);
    } else if (hud_notice.timer > 0) {
        hud_notice.timer--;
    }
}

// In the volume panel's place over the top of the well, or just below the panel while it shows, so
// that both can be read.
constexpr float HUD_NOTICE_BELOW_PANEL = VOLUME_PANEL_H + 10.0f;

void HudNoticeDraw() {
    if (hud_notice.timer <= 0) return;
    float alpha = static_cast<float>(hud_notice.timer) / static_cast<float>(HUD_NOTICE_FADE_FRAMES);
    if (alpha > 1.0f) alpha = 1.0f;
    const float row = 1.0f / static_cast<float>(HUD_NOTICE_COUNT);
    const float y = VOLUME_PANEL_Y + (volume_indicator.timer > 0 ? HUD_NOTICE_BELOW_PANEL : 0.0f);
    SpriteDraw(VOLUME_PANEL_X, y, VOLUME_PANEL_W, VOLUME_PANEL_H, 0.0f, COLOR4{1.0f, 1.0f, 1.0f, alpha},
               hud_notice.slot, FLOAT2{0.0f, row * static_cast<float>(hud_notice.shown)}, FLOAT2{1.0f, row});
}
