// The per-pass object update: callbacks in their fixed order, contact damage, movement and push-out.
#include <cmath>
#include <cstddef>

#include "objects/gameObject.h"
#include "scenes/scenes.h"

bool BoxOverlap(FLOAT2 centreA, FLOAT2 centreB, FLOAT2 sizeA, FLOAT2 sizeB) {
    return centreA.x + sizeA.x * 0.5f >= centreB.x - sizeB.x * 0.5f &&
           centreB.x + sizeB.x * 0.5f >= centreA.x - sizeA.x * 0.5f &&
           centreA.y + sizeA.y * 0.5f >= centreB.y - sizeB.y * 0.5f &&
           centreB.y + sizeB.y * 0.5f >= centreA.y - sizeA.y * 0.5f;
}

static void ListsEmpty(GAME_OBJECT& object) {
    for (int k = 0; k < GAME_OBJECT_CONTACT_COUNT; ++k) {
        object.contacts[k] = {-1, 0, -1};
        object.neighbours[k] = {-1, 0, -1};
    }
}

// A team list lets a team in when its own entry or the "every team" entry 0 is set.
static bool TeamAllowed(const bool (&teams)[GAME_OBJECT_TEAM_COUNT], int32_t team) {
    if (teams[GAME_OBJECT_TEAM_ANY]) return true;
    return team >= 0 && team < GAME_OBJECT_TEAM_COUNT && teams[team];
}

static bool HitCoolingDown(const GAME_OBJECT& target, int32_t attacker, int32_t stamp) {
    for (const GAME_OBJECT_HIT& hit : target.hitMemory) {
        if (hit.cooldown > 0 && hit.attackerIndex == attacker && hit.stamp == stamp) return true;
    }
    return false;
}

// Attacker a against target t: the reach test, the damage and its freeze and shake, the hit memory
// and both hit callbacks.
static inline __attribute__((always_inline)) void DamageTry(GAME_OBJECT& target, int32_t t, int32_t a) {
    GAME_OBJECT& attacker = game_objects[a];
    if (!attacker.attacks || !GameObjectIsLive(a)) return;
    if (HitCoolingDown(target, a, attacker.spawnStamp)) return;
    if (!TeamAllowed(attacker.attackTeams, target.team) || !TeamAllowed(target.hurtByTeams, attacker.team)) return;

    // Two circle tests, in the x-y and the z-y plane, with radii grown by the mean scale.
    const float reach = (attacker.scale.x + attacker.scale.y) * 0.5f * attacker.attackRadius +
                        (target.scale.x + target.scale.y) * 0.5f * target.hitRadius;
    const float dx = attacker.pos.x - target.pos.x;
    const float dy = attacker.pos.y - target.pos.y;
    const float dz = attacker.pos.z - target.pos.z;
    const float reach2 = reach * reach;
    if (!(reach2 >= dx * dx + dy * dy && reach2 >= dz * dz + dy * dy)) return;

    float rate = 0;
    if (target.defenceClass >= 0 && target.defenceClass < DAMAGE_RATE_COUNT) {
        rate = damage_rate_table[target.defenceClass];
    }
    int32_t damage = 0;
    if (rate > 0 && target.invulnerableFrames <= 0) {
        const int32_t scaled = static_cast<int32_t>(static_cast<float>(attacker.attackPower) * rate);
        damage = scaled > 1 ? scaled : 1;
        target.hp -= damage;
        if (target.hp > target.hpMax) target.hp = target.hpMax;
        if (target.hp < target.hpMin) target.hp = target.hpMin;
    }
    if (damage > 0) {
        const int32_t freeze = static_cast<int32_t>(static_cast<float>(attacker.targetFreeze) * std::fmin(1.0f, rate));
        if (attacker.attackerFreeze > 0) {
            attacker.freezeTimer = attacker.freezeTimerTotal = attacker.attackerFreeze;
        }
        if (freeze > 0) target.freezeTimer = target.freezeTimerTotal = freeze;
        if (freeze + 20 > 0) target.shakeTimer = target.shakeTimerTotal = freeze + 20;
    }
    // Every hit is remembered and reported, also one that took no hit points.
    for (GAME_OBJECT_HIT& hit : target.hitMemory) {
        if (hit.cooldown <= 0) {
            hit = {a, attacker.spawnStamp, attacker.rehitInterval, attacker.rehitInterval};
            break;
        }
    }
    const GAME_OBJECT_DAMAGE_RESULT result = {a, t, damage, rate};
    if (attacker.callbacks.onHitGiven) attacker.callbacks.onHitGiven(a, result);
    if (target.callbacks.onHitTaken) target.callbacks.onHitTaken(t, result);
    BroadPhaseObjectUpdate(a);
    BroadPhaseObjectUpdate(t);
}

void ObjectDamageStep(int32_t t) {
    if (t < 0 || t >= GAME_OBJECT_COUNT) return;
    GAME_OBJECT& target = game_objects[t];
    if (!target.hittable) return;
    BroadPhaseEnsureCurrent();
    for (GAME_OBJECT_HIT& hit : target.hitMemory) {
        if (hit.cooldown > 0) hit.cooldown -= 1;
    }
    if (broad_phase_all_pairs) {
        for (int32_t a = 0; a < GAME_OBJECT_COUNT; ++a) {
            if (a != t) DamageTry(target, t, a);
        }
        return;
    }
    // Only records that attack can hit, handed out in ascending order; one that a hit callback
    // spawns above the current index is still reached in this step.
    for (int32_t a = BroadPhaseNextAttacker(-1); a >= 0; a = BroadPhaseNextAttacker(a)) {
        if (a != t) DamageTry(target, t, a);
    }
}

// The moving object's box and its edges before the move, as every push-out rule reads them.
struct PUSH_BOX {
    float w, h;
    float prevTop, prevBottom, prevLeft, prevRight;
};

// The object's box as the overlap test computes it, for asking the broad phase.
static BROAD_PHASE_BOX ObjectQueryBox(const GAME_OBJECT& o, const PUSH_BOX& p) {
    return {o.pos.x - p.w * 0.5f, o.pos.y - p.h * 0.5f, o.pos.x + p.w * 0.5f, o.pos.y + p.h * 0.5f};
}

// The overlap test on a registered box, which holds the very edges the full test computes from the
// record: records that lie near but do not touch are turned away without being read.
static inline __attribute__((always_inline)) bool BoxMayOverlap(const BROAD_PHASE_BOX* box, const GAME_OBJECT& o,
                                                                 const PUSH_BOX& p) {
    // All four compared at once: which candidates touch is too irregular to predict.
    return (o.pos.x + p.w * 0.5f >= box->left) & (box->right >= o.pos.x - p.w * 0.5f) &
           (o.pos.y + p.h * 0.5f >= box->top) & (box->bottom >= o.pos.y - p.h * 0.5f);
}

// Board cells leave one unit of clearance on every side. True when the object was moved.
static inline __attribute__((always_inline)) bool CellPush(GAME_OBJECT& o, const PUSH_BOX& p, const MAP_CELL& cell) {
    if (cell.state == 0) return false;
    const float w = p.w, h = p.h;
    if (!BoxOverlap({o.pos.x, o.pos.y}, cell.pos, {w, h}, cell.size)) return false;
    const float x = o.pos.x;
    const float y = o.pos.y;
    const float top = cell.pos.y - cell.size.y * 0.5f;
    const float bottom = cell.pos.y + cell.size.y * 0.5f;
    const float left = cell.pos.x - cell.size.x * 0.5f;
    const float right = cell.pos.x + cell.size.x * 0.5f;
    if (p.prevTop >= bottom && bottom >= y - h * 0.5f) {
        o.pos.y = bottom + h * 0.5f + 1;
        o.velocity.y = 0;
    }
    if (top >= p.prevBottom && y + h * 0.5f >= top) {
        o.pos.y = top - h * 0.5f - 1;
        o.velocity.y = 0;
        o.fallSpeed = 0;
        o.landedNow = 1;
    }
    if (left >= p.prevRight && x + w * 0.5f >= left) {
        o.pos.x = left - w * 0.5f - 1;
        o.velocity.x = 0;
    }
    if (p.prevLeft >= right && right >= x - w * 0.5f) {
        o.pos.x = right + w * 0.5f + 1;
        o.velocity.x = 0;
    }
    return o.pos.x != x || o.pos.y != y;
}

// Solid objects: flush vertically so stacks rest exactly, one unit clear sideways, and the contact
// recorded. True when the object was moved.
static inline __attribute__((always_inline)) bool ObjectPush(GAME_OBJECT& o, const PUSH_BOX& p, int32_t b) {
    const GAME_OBJECT& other = game_objects[b];
    if (!other.active || !other.collidesWithObjects || other.ghostFrames > 0) return false;
    const float w = p.w, h = p.h;
    const FLOAT2 otherSize = {std::fabs(other.size.x * other.scale.x), std::fabs(other.size.y * other.scale.y)};
    if (!BoxOverlap({o.pos.x, o.pos.y}, {other.pos.x, other.pos.y}, {w, h}, otherSize)) return false;
    // Off-screen objects that are not always updated are absent; tested after the cheap box test.
    if (!other.alwaysUpdate && !GameObjectIsOnScreen(other)) return false;
    const float x = o.pos.x;
    const float y = o.pos.y;
    const float top = other.pos.y - otherSize.y * 0.5f;
    const float bottom = other.pos.y + otherSize.y * 0.5f;
    const float left = other.pos.x - otherSize.x * 0.5f;
    const float right = other.pos.x + otherSize.x * 0.5f;
    int32_t side = CONTACT_SIDE_NONE;
    if (p.prevTop >= bottom && bottom >= y - h * 0.5f) {
        o.pos.y = bottom + h * 0.5f;
        o.velocity.y = 0;
        side = CONTACT_SIDE_ABOVE;
    }
    if (top >= p.prevBottom && y + h * 0.5f >= top) {
        o.velocity.y = 0;
        o.fallSpeed = 0;
        if (other.landed) o.landedNow = 1;
        o.pos.y = top - h * 0.5f;
        side = CONTACT_SIDE_BELOW;
    }
    if (left >= p.prevRight && x + w * 0.5f >= left) {
        o.pos.x = left - w * 0.5f - 1;
        o.velocity.x = 0;
        side = CONTACT_SIDE_RIGHT;
    }
    if (p.prevLeft >= right && right >= x - w * 0.5f) {
        o.pos.x = right + w * 0.5f + 1;
        o.velocity.x = 0;
        side = CONTACT_SIDE_LEFT;
    }
    for (GAME_OBJECT_CONTACT& contact : o.contacts) {
        if (contact.index == -1) {
            contact = {b, other.spawnStamp, side};
            break;
        }
    }
    return o.pos.x != x || o.pos.y != y;
}

static void PushOut(GAME_OBJECT& o, int32_t index) {
    if (o.ignoresCells) return;
    PUSH_BOX p;
    p.w = std::fabs(o.size.x * o.scale.x);
    p.h = std::fabs(o.size.y * o.scale.y);
    p.prevTop = o.prevPos.y - p.h * 0.5f;
    p.prevBottom = o.prevPos.y + p.h * 0.5f;
    p.prevLeft = o.prevPos.x - p.w * 0.5f;
    p.prevRight = o.prevPos.x + p.w * 0.5f;
    const bool objects = o.collidesWithObjects && o.ghostFrames <= 0;

    if (broad_phase_all_pairs) {
        for (const MAP_CELL& cell : map_cells) CellPush(o, p, cell);
        if (!objects) return;
        for (int32_t b = 0; b < GAME_OBJECT_COUNT; ++b) {
            if (b != index) ObjectPush(o, p, b);
        }
        return;
    }

    // A push moves the object, so what lies above the current index is asked for again around
    // where it now is.
    BROAD_PHASE_QUERY near;
    near.valid = false;
    BroadPhaseCellsQuery(near, ObjectQueryBox(o, p));
    for (int32_t c = BroadPhaseNext(near, -1); c >= 0; c = BroadPhaseNext(near, c)) {
        if (!BoxMayOverlap(&broad_phase_cell_boxes[c], o, p)) continue;
        if (CellPush(o, p, map_cells[c])) BroadPhaseCellsQuery(near, ObjectQueryBox(o, p));
    }
    if (!objects) return;
    near.valid = false;
    BroadPhaseObjectsQuery(near, ObjectQueryBox(o, p));
    for (int32_t b = BroadPhaseNext(near, -1); b >= 0; b = BroadPhaseNext(near, b)) {
        if (b == index || !BoxMayOverlap(&broad_phase_object_boxes[b], o, p)) continue;
        if (ObjectPush(o, p, b)) BroadPhaseObjectsQuery(near, ObjectQueryBox(o, p));
    }
}

void ObjectPushOut(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    BroadPhaseEnsureCurrent();
    PushOut(game_objects[index], index);
    BroadPhaseObjectUpdate(index);
}

static void MoveStep(GAME_OBJECT& o, int32_t index) {
    o.prevPos = o.pos;

    // Gravity moves in steps of at most 6 so that a fast block cannot pass through a cell or a block.
    if (o.gravity != 0) {
        o.fallSpeed += o.gravity;
        o.landedNow = 0;
        if (o.fallSpeed > o.maxFallSpeed) o.fallSpeed = o.maxFallSpeed;
        const float stepMax = o.fallSpeed >= 0 ? 6.0f : -6.0f;
        float remaining = o.fallSpeed;
        while (std::fabs(remaining) > 0) {
            const float step = std::fabs(stepMax) > std::fabs(remaining) ? remaining : stepMax;
            o.pos.y += step;
            PushOut(o, index);
            remaining -= step;
        }
    }

    o.knockVelocity.x -= o.knockVelocity.x * o.knockFriction;
    o.knockVelocity.y -= o.knockVelocity.y * o.knockFriction;
    o.velocity.x -= o.velocity.x * o.friction;
    o.velocity.y -= o.velocity.y * o.friction;
    o.pos.x += o.velocity.x + o.knockVelocity.x;
    PushOut(o, index);
    o.pos.y += o.knockVelocity.y + o.velocity.y;
    PushOut(o, index);

    // An object that crossed an edge of the view completely in one step is put back just inside it.
    if (o.keepInView && !GameObjectIsOnScreen(o)) {
        const CAMERA_RECT view = CameraVisibleRect();
        const float hw = o.size.x * o.scale.x * 0.5f;
        const float hh = o.size.y * o.scale.y * 0.5f;
        const float bottom = view.y + view.halfHeight;
        const float top = view.y - view.halfHeight;
        const float left = view.x - view.halfWidth;
        const float right = view.x + view.halfWidth;
        if (o.pos.y - hh > bottom && bottom >= o.prevPos.y - hh) o.pos.y = bottom - 1;
        if (top > o.pos.y + hh && o.prevPos.y + hh >= top) o.pos.y = top + 1;
        if (left > o.pos.x + hw && o.prevPos.x + hw >= left) o.pos.x = left + 1;
        if (o.pos.x - hw > right && right >= o.prevPos.x - hw) o.pos.x = right - 1;
    }

    o.moved = (o.pos.x != o.prevPos.x || o.pos.y != o.prevPos.y || o.pos.z != o.prevPos.z) ? 1.0f : 0.0f;
    // Its own push-outs skip it, so the object is re-registered once it has come to rest.
    BroadPhaseObjectUpdate(index);
}

void ObjectMoveStep(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    BroadPhaseEnsureCurrent();
    MoveStep(game_objects[index], index);
}

// A record is 4 kB, most of it texture paths the pass never reads; the lines it does read are asked
// for ahead, so that walking the pool does not wait on memory record after record. (A loop of bare
// prefetches would be dropped as a loop without effect.)
static void LinePrefetch(const void* at) {
    __builtin_prefetch(at);
    asm volatile("" ::: "memory");
}

static void RecordPrefetch(const GAME_OBJECT& o) {
    const char* base = reinterpret_cast<const char*>(&o);
    for (size_t at = 0; at < offsetof(GAME_OBJECT, visual) + 64; at += 64) LinePrefetch(base + at);
    for (const SPRITE_LAYER& layer : o.visual.layers) {
        LinePrefetch(&layer.enabled);
        LinePrefetch(&layer.tick);
    }
    for (size_t at = offsetof(GAME_OBJECT, hp); at < sizeof(GAME_OBJECT); at += 64) LinePrefetch(base + at);
}

void ObjectUpdatePass() {
    ObjectReleaseStep();
    BroadPhasePassBegin();
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
        GAME_OBJECT& o = game_objects[i];
        if (i + 4 < GAME_OBJECT_COUNT) LinePrefetch(&game_objects[i + 4].active);
        if (i + 2 < GAME_OBJECT_COUNT && game_objects[i + 2].active) RecordPrefetch(game_objects[i + 2]);
        if (!GameObjectIsLive(i)) continue;
        // Callbacks may move or resize their own record; the broad phase is told after each.
        if (o.age == 0) {
            if (o.callbacks.onFirstUpdate) o.callbacks.onFirstUpdate(i);
            BroadPhaseObjectUpdate(i);
            if (!GameObjectIsLive(i)) continue;
        }
        ListsEmpty(o);
        ObjectDamageStep(i);

        const bool orphaned = o.parentIndex >= 0 && (o.parentIndex >= GAME_OBJECT_COUNT || !GameObjectIsLive(o.parentIndex));
        if (o.shakeTimer > 0) o.shakeTimer -= 1;

        bool expired = false;
        const bool frozen = o.freezeTimer >= 1;
        if (frozen) {
            o.freezeTimer -= 1;
        } else {
            if (!o.visual.animationStopped) VisualAnimate(o.visual);
            ObjectMoveStep(i);
            NeighbourScan(i);
            if (o.callbacks.onUpdate && GameObjectIsLive(i)) {
                o.callbacks.onUpdate(i);
                BroadPhaseObjectUpdate(i);
            }
            if (o.invulnerableFrames > 0) o.invulnerableFrames -= 1;
            if (o.ghostFrames > 0) o.ghostFrames -= 1;
            if (o.lifetime >= 1) {
                o.lifetime -= 1;
                expired = o.lifetime == 0;
            }
        }

        if (o.callbacks.onEveryPass && GameObjectIsLive(i)) {
            o.callbacks.onEveryPass(i);
            BroadPhaseObjectUpdate(i);
        }
        if (o.hpMax > 0 && !o.deathHandled && o.hp <= 0) {
            o.deathHandled = true;
            if (o.callbacks.onHpZero && GameObjectIsLive(i)) {
                o.callbacks.onHpZero(i);
                BroadPhaseObjectUpdate(i);
            }
        }
        if ((orphaned || expired) && o.active) {
            GameObjectDestroy(i);
            BroadPhaseObjectUpdate(i);
        }
        if (!frozen) o.activeAge += 1;
        o.age += 1;
    }
    BroadPhasePassEnd();
}
