// The shared block and effect callbacks: landing, thud, settled physics, outline, afterimage, break.
#include <cmath>

#include "audio/audio.h"
#include "core/frame.h"
#include "puzzle/block.h"
#include "scenes/scenes.h"

namespace {

// A fall longer than this ends in a thud.
constexpr float BLOCK_THUD_FALL = 144.0f;
constexpr int32_t BLOCK_AFTERIMAGE_INTERVAL = 30;

bool IndexValid(int32_t index) { return index >= 0 && index < GAME_OBJECT_COUNT; }

bool IsEffect(const GAME_OBJECT& object) { return !object.solid && object.type == GAME_OBJECT_TYPE_EFFECT; }

// The flash, sound and shake of a block coming down hard, at the middle of its bottom edge.
void BlockThud(const GAME_OBJECT& block) {
    const float sx = block.scale.x;
    const float sy = block.scale.y;
    GAME_OBJECT* flash = EffectSpawn(EFFECT_KIND_FLASH_WARM);
    if (flash != nullptr) {
        flash->pos = {block.pos.x, block.pos.y + block.size.y * 0.5f * sy, block.pos.z};
        flash->size = {1.8f * sx, 0.6f * sy};
        flash->scale = {2.4f * sx, 0.8f * sy};
        BroadPhaseObjectMoved(flash);
        flash->lifetime = flash->lifetimeTotal = 16;
    }
    SoundRequest(sound_ids[SOUND_ID_DOSUN], 0.9f);
    CameraShake(4.0f, 15);
}

void BlockLand(int32_t index) {
    GAME_OBJECT& b = game_objects[index];
    b.fallSpeed = 0.0f;
    b.velocity = {0.0f, 0.0f};
    b.knockVelocity = {0.0f, 0.0f};

    if (b.fallDistance > BLOCK_THUD_FALL) BlockThud(b);

    // Once down, a block falls only slowly when pushed off an edge, and only explosions can hurt it.
    b.gravity = 0.1f;
    b.maxFallSpeed = 10.0f;
    b.team = GAME_OBJECT_TEAM_LANDED_BLOCK;
    b.airFrames = 0;
    b.fallDistance = 0.0f;

    bool crushed = false;
    if (b.type == GAME_OBJECT_TYPE_BLOCK_WALL) crushed = WallCrush(index);
    if (b.explodesOnLanding && !b.landed) BombArm(index);
    if (!crushed) b.landed = true;
}

}  // namespace

COLOR4 BlockOutlineColor(int32_t visualId, int32_t activeAge) {
    // Only the block looks have an outline colour of their own.
    if (visualId < OBJECT_LOOK_BLOCK_RED || visualId >= OBJECT_LOOK_BLOCK_RED + BLOCK_KIND_COUNT) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const BLOCK_KIND& kind = block_kinds[visualId - OBJECT_LOOK_BLOCK_RED];
    const float t = static_cast<float>(activeAge);
    switch (kind.outline) {
        case BLOCK_OUTLINE_RAINBOW:
            return {std::sin(t / 120.0f) + 1.0f, std::sin(t / 120.0f + 2.09433f) + 1.0f,
                    std::sin(t / 120.0f + 4.18867f) + 1.0f, 1.0f};
        case BLOCK_OUTLINE_PULSE: {
            const float v = std::sin(t / 12.0f) + 1.0f;
            return {v, v, v, 1.0f};
        }
        default: return kind.outlineColor;
    }
}

void BlockCreate(int32_t index) {
    if (!IndexValid(index)) return;
    if (IsEffect(game_objects[index])) EffectHide(index);
}

void BlockFirstUpdate(int32_t index) {
    if (!IndexValid(index)) return;
    if (IsEffect(game_objects[index])) EffectDress(index);
}

void BlockUpdate(int32_t index) {
    if (!IndexValid(index)) return;
    GAME_OBJECT& b = game_objects[index];
    if (!b.solid) {
        if (IsEffect(b)) EffectAnimate(index);
        return;
    }

    // An armed bomb goes off in its first update after the freeze.
    if (b.explodesOnLanding && b.landed) BombExplode(index);

    b.visual.outlineColor = BlockOutlineColor(b.visual.visualId, b.activeAge);

    if (b.landedNow != 0.0f) {
        BlockLand(index);
    } else {
        b.airFrames += 1;
        b.fallDistance += b.pos.y - b.prevPos.y;
    }

    if (b.moved != 0.0f && b.activeAge % BLOCK_AFTERIMAGE_INTERVAL == 0) {
        AfterimageSpawn(b, COLOR4{1.0f, 1.0f, 1.0f, 0.4f});
    }
}

void BlockBreak(int32_t index) {
    if (!IndexValid(index)) return;
    GAME_OBJECT& b = game_objects[index];
    if (!b.solid) return;

    SoundRequest(sound_ids[SOUND_ID_BLOCKBREAK], 1.0f);

    // A cross of two flashes and a twinkle where the block was.
    const float sx = b.scale.x;
    const float sy = b.scale.y;
    for (int32_t i = 0; i < 2; ++i) {
        GAME_OBJECT* flash = EffectSpawn(EFFECT_KIND_FLASH_WARM);
        if (flash == nullptr) continue;
        flash->pos = b.pos;
        flash->size = {2.0f * sx, sy};
        flash->scale = {4.0f * sx, 2.0f * sy};
        BroadPhaseObjectMoved(flash);
        flash->lifetime = flash->lifetimeTotal = 24;
        flash->rotation = 90.0f * static_cast<float>(i) - 45.0f;
    }
    GAME_OBJECT* twinkle = EffectSpawn(EFFECT_KIND_TWINKLE);
    if (twinkle != nullptr) {
        twinkle->pos = b.pos;
        twinkle->scale = {1.2f * sx, 1.2f * sy};
        BroadPhaseObjectMoved(twinkle);
        twinkle->lifetime = twinkle->lifetimeTotal = 16;
    }

    // A block that something else already destroyed in this pass is not destroyed a second time.
    if (b.active && b.releaseDelay <= 0) GameObjectDestroy(index);
}
