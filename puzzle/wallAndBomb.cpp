// Special blocks: the wall that crushes its way down, the bomb that freezes the world and explodes.
#include "audio/audio.h"
#include "core/frame.h"
#include "puzzle/block.h"
#include "scenes/scenes.h"

namespace {

constexpr int32_t BOMB_ARMING_FREEZE = 30;

// One flash, ring or twinkle of the explosion, centred on the bomb; a full pool leaves it out.
void BombEffectSpawn(const GAME_OBJECT& bomb, int32_t kind, const FLOAT2* size, FLOAT2 scale, float rotation,
                     int32_t lifetime) {
    GAME_OBJECT* effect = EffectSpawnAt(kind, bomb.pos, scale, rotation, lifetime);
    if (effect != nullptr && size != nullptr) {
        effect->size = *size;
        BroadPhaseObjectMoved(effect);
    }
}

}  // namespace

bool WallCrush(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return false;
    GAME_OBJECT& wall = game_objects[index];
    bool crushed = false;
    for (const GAME_OBJECT_CONTACT& contact : wall.contacts) {
        if (contact.side != CONTACT_SIDE_BELOW) continue;
        if (!GameObjectIsLive(contact.index)) continue;
        GAME_OBJECT& below = game_objects[contact.index];
        // Walls never crush walls, so a row of walls stops on the one beneath.
        if (below.type == GAME_OBJECT_TYPE_BLOCK_WALL) continue;
        below.hp = 0;
        // A crushed bomb just breaks; it must not go off in its next update.
        below.explodesOnLanding = false;
        crushed = true;
    }
    return crushed;
}

void BombArm(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    ObjectUpdateDelaySet(BOMB_ARMING_FREEZE);
    SoundRequest(sound_ids[SOUND_ID_SWITCH_DEFAULT], 0.9f);
}

void BombExplode(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& bomb = game_objects[index];

    CameraShake(16.0f, 35);
    SoundRequest(sound_ids[SOUND_ID_BLOCKBREAK], 1.0f);

    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_BLOCK_EXPL];
    GAME_OBJECT* blast = GameObjectSpawn(prepared);
    if (blast != nullptr) {
        blast->lifetime = blast->lifetimeTotal = 6;
        blast->scale = {2.16f, 2.16f};
        blast->pos = bomb.pos;
        BroadPhaseObjectMoved(blast);
    }

    const FLOAT2 s = bomb.scale;
    const FLOAT2 crossSize = {2.4f * s.x, 1.2f * s.y};
    BombEffectSpawn(bomb, EFFECT_KIND_FLASH_WARM, &crossSize, {4.8f * s.x, 2.4f * s.y}, -45.0f, 24);
    BombEffectSpawn(bomb, EFFECT_KIND_FLASH_WARM, &crossSize, {4.8f * s.x, 2.4f * s.y}, 45.0f, 24);
    for (int32_t j = 0; j < 3; ++j) {
        const double angle = j * 120 * 3.1415 / 180;
        BombEffectSpawn(bomb, EFFECT_KIND_RING_WARM, nullptr, {0.36f * s.x, 2.4f * s.y}, static_cast<float>(angle * DEGREES_PER_RADIAN), 16);
    }
    BombEffectSpawn(bomb, EFFECT_KIND_TWINKLE, nullptr, {1.8f * s.x, 1.8f * s.y}, 0.0f, 10);
    BombEffectSpawn(bomb, EFFECT_KIND_FLASH_WARM, nullptr, {3.6f * s.x, 3.6f * s.y}, 0.0f, 16);
    BombEffectSpawn(bomb, EFFECT_KIND_FLASH_WARM, nullptr, {6.0f * s.x, 6.0f * s.y}, 0.0f, 16);

    if (bomb.active && bomb.releaseDelay <= 0) GameObjectDestroy(index);
}
