// Effect spawners: a dressed-on-first-update effect of a kind (also placed, scaled and timed), and the
// fading afterimage of an object.
#include "objects/gameObject.h"

GAME_OBJECT* EffectSpawn(int32_t kind) {
    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_EFFECT];
    GAME_OBJECT* effect = GameObjectSpawn(prepared);
    if (effect != nullptr) effect->effectKind = kind;
    return effect;
}

GAME_OBJECT* EffectSpawnAt(int32_t kind, FLOAT3 position, FLOAT2 scale, float rotation, int32_t lifetime) {
    GAME_OBJECT* effect = EffectSpawn(kind);
    if (effect == nullptr) return nullptr;
    effect->pos = position;
    effect->scale = scale;
    BroadPhaseObjectMoved(effect);
    effect->rotation = rotation;
    effect->lifetime = effect->lifetimeTotal = lifetime;
    return effect;
}

GAME_OBJECT* AfterimageSpawn(const GAME_OBJECT& source, COLOR4 tint) {
    // The source may be the pool record itself; take what is needed before the spawn writes the pool.
    const GAME_OBJECT_VISUAL visual = source.visual;
    const FLOAT3 pos = source.pos;
    const FLOAT2 scale = source.scale;
    const bool inPool = &source >= game_objects && &source < game_objects + GAME_OBJECT_COUNT;
    const int32_t sourceIndex = inPool ? static_cast<int32_t>(&source - game_objects) : -1;

    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_EFFECT];
    GAME_OBJECT* image = GameObjectSpawn(prepared);
    if (image == nullptr) return nullptr;

    // Drawn under the blocks, a still copy of the picture without its outline ring.
    image->drawOrder = 650;
    image->visual = visual;
    image->visual.tint = tint;
    image->visual.animationStopped = true;
    image->visual.outlineWidth = 0.0f;
    image->pos = pos;
    image->scale = scale;
    BroadPhaseObjectMoved(image);
    image->effectKind = EFFECT_KIND_AFTERIMAGE;
    image->lifetime = image->lifetimeTotal = 90;
    // Removed together with the object it was copied from.
    image->parentIndex = sourceIndex;
    return image;
}
