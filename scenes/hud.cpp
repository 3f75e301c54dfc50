// The heads-up display: the running score with its bump and wobble, and the floating score pop-ups.
#include <cmath>

#include "render/render.h"
#include "scenes/scenes.h"

HUD hud;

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

void HudUpdate() {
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

static float HudClamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

void HudDraw() {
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
