// The player's attack and the bomb's explosion (types 2 and 13), and the test dummy (type 3).
#include <algorithm>
#include <cmath>

#include "objects/gameObject.h"

bool dummy_placed = false;

namespace {

bool IndexValid(int32_t index) { return index >= 0 && index < GAME_OBJECT_COUNT; }

}  // namespace

void AttackEveryPass(int32_t index) {
    if (!IndexValid(index)) return;
    GAME_OBJECT& attack = game_objects[index];
    attack.visual.layers[0].rotation =
        static_cast<float>(std::atan2(attack.velocity.y, attack.velocity.x) * DEGREES_PER_RADIAN);
}

void AttackUpdate(int32_t index) {
    if (!IndexValid(index)) return;
    GAME_OBJECT& attack = game_objects[index];
    attack.scale.x += 0.5f;
    attack.scale.y += 0.5f;
    if (attack.lifetimeTotal > 0) {
        attack.visual.opacity = static_cast<float>(attack.lifetime) / static_cast<float>(attack.lifetimeTotal);
    }
}

void AttackHitGiven(int32_t index, GAME_OBJECT_DAMAGE_RESULT result) {
    if (!IndexValid(index)) return;
    // Immune or invulnerable targets are not pushed.
    if (result.damage < 1) return;
    if (!IndexValid(result.targetIndex)) return;
    GAME_OBJECT& target = game_objects[result.targetIndex];
    if (!target.solid) return;
    const GAME_OBJECT& attacker = game_objects[index];

    // An explosion breaks every block it reaches outright.
    if (attacker.type == GAME_OBJECT_TYPE_BLOCK_EXPL) {
        target.hp = 0;
        return;
    }

    // The player's attack stops the block's fall and knocks it away from the attack's centre, harder
    // the closer it is, and never lifts it faster than 6 a pass.
    const float dx = attacker.pos.x - target.pos.x;
    const float dy = attacker.pos.y - target.pos.y;
    const float dz = attacker.pos.z - target.pos.z;
    const float d3 = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double d2 = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    target.fallSpeed = 0.0f;
    // On the attack's very centre there is no direction to push in; the block only stops.
    if (d3 <= 0.0f || d2 <= 0.0) return;
    const float ux = dx / d3;
    const float uy = dy / d3;
    const float strength = static_cast<float>(std::min(12.0, std::max(3.0, 1200.0 / d2)));
    target.velocity.x -= strength * ux;
    target.velocity.y += std::max(-6.0f, -strength * uy);
}

void DummyFirstUpdate(int32_t index) {
    if (!IndexValid(index)) return;
    if (dummy_placed) return;
    // The first dummy of the run stands at the origin, twice its size; later ones keep their placing.
    GAME_OBJECT& dummy = game_objects[index];
    dummy.pos.x = 0.0f;
    dummy.pos.y = 0.0f;
    dummy.scale = {2.0f, 2.0f};
    dummy_placed = true;
}

void DummyEveryPass(int32_t index) {
    if (!IndexValid(index)) return;
    // Healed before the hit-point check, so the dummy can never be destroyed.
    GAME_OBJECT& dummy = game_objects[index];
    if (dummy.hp <= 0) dummy.hp = dummy.hpMax;
}

void DummyUpdate(int32_t index) {
    if (!IndexValid(index)) return;
    GAME_OBJECT& dummy = game_objects[index];
    dummy.rotation -= 0.5f;
    dummy.visual.layers[1].rotation += 1.0f;
}
