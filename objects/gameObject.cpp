// The object pool: record defaults, spawning, destruction, the release step and the liveness test.
#include "objects/gameObject.h"

#include <cstdlib>
#include <cstring>

#include "core/frame.h"
#include "scenes/scenes.h"

// Hands out records from a fixed pool and takes them back in stages. A spawn copies a prepared
// record into the lowest free slot; a destroy runs the record's callback and starts a countdown
// that the release step finishes over later passes. Spawning, destroying and releasing report to
// the broad phase, so its grid follows the pool.
GAME_OBJECT game_objects[GAME_OBJECT_COUNT];

void NoOp(int32_t) {}

void GameObjectReset(GAME_OBJECT& object) {
    // Start from all zero so that lists, hit memory and callables are empty, then set the defaults.
    std::memset(static_cast<void*>(&object), 0, sizeof(object));
    object.drawOrder = 600;
    object.scale = {1, 1};
    object.friction = 1;
    object.size = {96, 96};
    object.attackRadius = 10;
    object.attackPower = 1;
    object.attackerFreeze = 3;
    object.targetFreeze = 3;
    object.rehitInterval = 60;
    object.hitRadius = 10;
    object.hurtByTeams[GAME_OBJECT_TEAM_ANY] = true;
    object.hp = 1;
    object.hpMax = 1;
    object.visual.visualId = 0;
    object.visual.tint = {0, 0, 0, 0};
    VisualReset(object.visual);
}

// A prepared record's behaviour is handed over to the pool record; the prepared copy keeps none.
static void CallbacksRelease(GAME_OBJECT& prepared) {
    prepared.callbacks = GAME_OBJECT_CALLBACKS{};
}

GAME_OBJECT* GameObjectSpawn(GAME_OBJECT& prepared) {
    int32_t index = -1;
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
        // Being inactive is not enough: after its first release step a record is inactive with
        // releaseDelay 1 and must wait for one more.
        if (!game_objects[i].active && game_objects[i].releaseDelay <= 0) {
            index = i;
            break;
        }
    }
    // With the pool full the prepared record still loses its callbacks, so a retry has to set them
    // again.
    if (index < 0) {
        CallbacksRelease(prepared);
        return nullptr;
    }
    GAME_OBJECT& object = game_objects[index];
    object = prepared;
    object.spawnStamp = static_cast<int32_t>(frame_counter);
    object.active = true;
    BroadPhaseObjectUpdate(index);
    if (object.callbacks.onCreate) {
        object.callbacks.onCreate(index);
        // onCreate may have moved or resized the record registered just above.
        BroadPhaseObjectUpdate(index);
    }
    CallbacksRelease(prepared);
    return &object;
}

bool GameObjectDestroy(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return false;
    GAME_OBJECT& object = game_objects[index];
    if (!object.active) return false;
    if (object.callbacks.onDestroy) {
        object.callbacks.onDestroy(index);
        BroadPhaseObjectUpdate(index);
    }
    // The record owns userData, which must come from malloc or its kin; the null keeps a repeated
    // destroy from freeing it twice.
    std::free(object.userData);
    object.userData = nullptr;
    // The record stays active until the next release step (2 to 1), and the one after (1 to 0)
    // frees the slot.
    object.releaseDelay = 2;
    return true;
}

bool GameObjectIsOnScreen(const GAME_OBJECT& object) {
    const CAMERA_RECT view = CameraVisibleRect();
    // The object counts as a 1 x 1 box at its position, whatever its size or scale.
    return BoxOverlap({object.pos.x, object.pos.y}, {view.x, view.y}, {1, 1},
                      {view.halfWidth * 2, view.halfHeight * 2});
}

bool GameObjectIsLive(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return false;
    const GAME_OBJECT& object = game_objects[index];
    return object.active && (object.alwaysUpdate || GameObjectIsOnScreen(object));
}

bool GameObjectLocate(int32_t index, int32_t spawnStamp, FLOAT2* position) {
    // A reused slot carries another spawn's stamp; on failure the output is left untouched.
    if (!GameObjectIsLive(index) || game_objects[index].spawnStamp != spawnStamp) return false;
    *position = FLOAT2{game_objects[index].pos.x, game_objects[index].pos.y};
    return true;
}

// First step of every update pass: destroyed records go inactive, and one pass later become free.
void ObjectReleaseStep() {
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
        GAME_OBJECT& object = game_objects[i];
        if (object.releaseDelay <= 0) continue;
        object.active = false;
        std::memset(static_cast<void*>(&object.visual), 0, sizeof(object.visual));
        // Set after the memset, which would clear it.
        object.visual.hidden = true;
        object.releaseDelay = static_cast<int8_t>(object.releaseDelay - 1);
        BroadPhaseObjectUpdate(i);
    }
}
