// Effect objects: how each kind dresses itself on its first update and animates until it expires.
#include <cmath>

#include "puzzle/block.h"

namespace {

// Progress of an effect's life: 1 when spawned, falling towards 0.
float EffectProgress(const GAME_OBJECT& effect) {
    // Without a total lifetime there is nothing to divide by, so progress stays at 1: such an
    // effect never fades, and its ring keeps its starting radius.
    if (effect.lifetimeTotal <= 0) return 1.0f;
    return static_cast<float>(effect.lifetime) / static_cast<float>(effect.lifetimeTotal);
}

// The streak picture repeated into layers 1 ... count - 1, optionally in the enemy colour.
void EffectStreaksDress(GAME_OBJECT& effect, int32_t count, bool enemy) {
    effect.visual = object_visuals[OBJECT_LOOK_FLASH_GENERAL];
    // Each copy also takes over layer 0's enabled flag, which decides whether EffectRingAnimate
    // gives it a place on the circle.
    for (int32_t l = 1; l < count && l < SPRITE_LAYER_COUNT; ++l) {
        effect.visual.layers[l] = effect.visual.layers[0];
        if (enemy) effect.visual.layers[l].texture = texture_records[TEXTURE_ID_FLASH_GENERAL_ENEM];
    }
}

// The streaks stand evenly on a circle around the effect, each pointing outwards.
void EffectRingAnimate(GAME_OBJECT& effect, float firstHeightEven, float firstHeightOdd, double angleDivisor,
                       float radius) {
    // The spacing depends on how many layers are enabled, so they are counted before any is
    // placed. With none enabled the second loop skips every layer and never divides by zero.
    int32_t enabled = 0;
    for (const SPRITE_LAYER& layer : effect.visual.layers) {
        if (layer.enabled) ++enabled;
    }
    int32_t w = 0;
    for (SPRITE_LAYER& layer : effect.visual.layers) {
        if (!layer.enabled) continue;
        // The factor is multiplied into the stored size, so it is limited to age 0; applied at
        // each age it would compound, 0.6 becoming 0.36 on the second pass.
        if (effect.age == 0) layer.size.y *= (w % 2 == 0) ? firstHeightEven : firstHeightOdd;
        // The spawn stamp turns the whole ring, so effects with neighbouring stamps don't line up:
        // a divisor of 3 shifts them by about 0.33 radians, 80 by only 0.0125.
        const float angle =
            static_cast<float>(6.283 / enabled * w + static_cast<double>(effect.spawnStamp) / angleDivisor);
        // Angle 0 puts a streak at (0, radius) unrotated; a quarter turn puts it at (-radius, 0),
        // rotated by 90 degrees.
        layer.offset = {-radius * std::sin(angle), radius * std::cos(angle)};
        layer.rotation = static_cast<float>(angle * DEGREES_PER_RADIAN);
        ++w;
    }
}

}  // namespace

void EffectHide(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    game_objects[index].visual.hidden = true;
}

void EffectDress(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& effect = game_objects[index];
    switch (effect.effectKind) {
        case EFFECT_KIND_FLASH:
        case EFFECT_KIND_FLASH_WARM:
            // EffectAnimate adds this size to the flash's scale, so it must be zero for the growth
            // to start from nothing.
            effect.size = {0.0f, 0.0f};
            effect.visual = object_visuals[OBJECT_LOOK_FLASH_RING];
            if (effect.effectKind == EFFECT_KIND_FLASH_WARM) {
                effect.visual.layers[0].texture = texture_records[TEXTURE_ID_FLASH_RING_ENEM];
            }
            break;
        case EFFECT_KIND_RING:
        case EFFECT_KIND_RING_WARM:
            EffectStreaksDress(effect, 7, effect.effectKind == EFFECT_KIND_RING_WARM);
            break;
        case EFFECT_KIND_CLOSING_RING:
        case EFFECT_KIND_CLOSING_RING_WARM:
            EffectStreaksDress(effect, 3, effect.effectKind == EFFECT_KIND_CLOSING_RING_WARM);
            break;
        case EFFECT_KIND_TWINKLE:
            effect.visual = object_visuals[OBJECT_LOOK_TWINKLE];
            effect.visual.layers[0].rotation = static_cast<float>(effect.spawnStamp) * -3.0f;
            break;
        case EFFECT_KIND_SPARK:
            effect.visual = object_visuals[OBJECT_LOOK_SPARK];
            effect.visual.layers[0].rotation = static_cast<float>(effect.spawnStamp) * 9.0f;
            break;
        default:
            // An afterimage keeps the block picture copied at its spawn; unknown kinds are only shown.
            break;
    }
    // Comes last because the looks assigned above replace the whole visual, including the flag
    // EffectHide sets.
    effect.visual.hidden = false;
}

void EffectAnimate(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& effect = game_objects[index];
    const float p = EffectProgress(effect);
    switch (effect.effectKind) {
        case EFFECT_KIND_FLASH:
        case EFFECT_KIND_FLASH_WARM:
            // Grows from nothing to full size while it fades out.
            effect.visual.opacity = p;
            // With 15 of 60 lifetime left, p is 0.25: scale 0.75, opacity 0.25.
            effect.visual.visualScale = {1.0f - p + effect.size.x, 1.0f - p + effect.size.y};
            break;
        case EFFECT_KIND_RING:
        case EFFECT_KIND_RING_WARM:
            // The radius widens from 40 to 80 as p falls from 1 to 0.
            EffectRingAnimate(effect, 0.6f, 1.0f, 80.0, (1.0f - p) * 40.0f + 40.0f);
            effect.visual.opacity = p;
            break;
        case EFFECT_KIND_CLOSING_RING:
        case EFFECT_KIND_CLOSING_RING_WARM:
            // Here the radius shrinks with p, from 160 to the centre.
            EffectRingAnimate(effect, 0.65f, 0.65f, 3.0, p * 160.0f);
            effect.visual.opacity = p;
            break;
        case EFFECT_KIND_TWINKLE:
        case EFFECT_KIND_SPARK:
        case EFFECT_KIND_AFTERIMAGE:
            effect.visual.opacity = p;
            break;
        default:
            break;
    }
}
