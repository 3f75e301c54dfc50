// The block manager (type 4): NEXT list, drops and their timer, level events, overflow and game over.
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "audio/audio.h"
#include "core/frame.h"
#include "core/random.h"
#include "input/input.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"
#include "render/render.h"
#include "scenes/scenes.h"

// Pictures of the puzzle's own display, copied from the texture table whenever a manager is made.
static TEXTURE_RECORD next_label_texture;
static TEXTURE_RECORD level_label_texture;
static TEXTURE_RECORD notice_texture;

static BLOCK_MANAGER_DATA* ManagerData(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return nullptr;
    return static_cast<BLOCK_MANAGER_DATA*>(game_objects[index].userData);
}

GAME_OBJECT* ObjectRefGet(const OBJECT_REF& ref) {
    if (ref.index < 0 || ref.index >= GAME_OBJECT_COUNT) return nullptr;
    GAME_OBJECT& object = game_objects[ref.index];
    if (!object.active || object.spawnStamp != ref.stamp) return nullptr;
    return &object;
}

static OBJECT_REF ObjectRefMake(const GAME_OBJECT* object) {
    if (!object) return {-1, 0};
    return {static_cast<int32_t>(object - game_objects), object->spawnStamp};
}

static bool RefIsLive(const OBJECT_REF& ref) {
    return ObjectRefGet(ref) && GameObjectIsLive(ref.index);
}

BLOCK_MANAGER_DATA* BlockManagerDataGet() {
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
        const GAME_OBJECT& object = game_objects[i];
        if (object.active && object.type == GAME_OBJECT_TYPE_BLOCK_MANAGER && object.userData) {
            return static_cast<BLOCK_MANAGER_DATA*>(object.userData);
        }
    }
    return nullptr;
}

bool BlockManagerStateGet(BLOCK_MANAGER_STATE& state) {
    const BLOCK_MANAGER_DATA* d = BlockManagerDataGet();
    if (!d) return false;
    state.level = d->level;
    state.dropNumber = d->dropNumber;
    state.dropTimer = d->dropTimer;
    state.gameOver = d->gameOver;
    return true;
}

void BlockManagerCreate(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    auto* d = static_cast<BLOCK_MANAGER_DATA*>(std::calloc(1, sizeof(BLOCK_MANAGER_DATA)));
    game_objects[index].userData = d;
    if (!d) return;
    for (int32_t& member : d->group) member = -1;

    // A seeded run (--seed) deals the same blocks every game, and a replay the blocks it recorded.
    RandomSeed(GameSeedChoose());

    next_label_texture = texture_records[TEXTURE_ID_GAME_NEXT];
    level_label_texture = texture_records[TEXTURE_ID_GAME_LV];
    notice_texture = texture_records[TEXTURE_ID_NOTICE];
}

void BlockManagerNextListMake(BLOCK_MANAGER_DATA& d) {
    const bool special = d.level != 0 && d.level % 13 == 0;
    // The rules' names: D the finished drops, k the blocks of the list, l an entry, Q the entry's drop.
    const int32_t D = d.dropNumber;
    int32_t k = 1;
    if (!special) {
        if (d.level >= 50 && D % 10 < 5 && D % 2 == 0) {
            k = 3;
        } else if (d.level >= 20 && D % 3 != 2) {
            k = 2;
        }
    }
    d.nextCount = k;

    for (int32_t l = 0; l < k; ++l) {
        // The colours in ascending order without the last one dealt, so no colour comes twice running.
        int32_t candidates[BLOCK_COLOUR_COUNT];
        int32_t candidateCount = 0;
        for (const int32_t colour : block_colours.types) {
            if (colour != d.lastType) candidates[candidateCount++] = colour;
        }
        int32_t type = candidates[RandomNext() % candidateCount];

        const int32_t Q = D + l;
        if (special) {
            type = GAME_OBJECT_TYPE_BLOCK_SUPER;
        } else if (Q > 12 && Q % 16 == 0) {
            type = GAME_OBJECT_TYPE_BLOCK_BOMB;
        }

        GAME_OBJECT prepared = game_object_templates[type];
        GAME_OBJECT* block = GameObjectSpawn(prepared);
        d.nextBlocks[l] = ObjectRefMake(block);
        if (!block) continue;

        d.lastType = block->type;
        block->pos = {WELL_NEXT_X, l * WELL_NEXT_STEP + WELL_NEXT_TOP_Y, 0.0f};
        block->hpMax = 310;
        if (Q != 0) {
            float factor = 1.0f;
            if (Q % 18 == 0) {
                block->hpMax = 500;
                factor = 3.0f;
            } else if (Q % 10 == 0) {
                block->hpMax = 400;
                factor = 2.0f;
            } else if (Q % 5 == 0) {
                block->hpMax = 100;
                factor = 0.5f;
            } else if (Q % 3 == 0) {
                block->hpMax = 350;
                factor = 1.5f;
            }
            block->scale.x *= factor;
            block->scale.y *= factor;
        }
        BroadPhaseObjectMoved(block);
        block->hp = block->hpMax;
        // A block waiting in the NEXT column cannot be damaged.
        block->defenceClass = DEFENCE_CLASS_IMMUNE;
    }
}

void BlockManagerDropStart(BLOCK_MANAGER_DATA& d) {
    d.dropTimer = BLOCK_DROP_TIME;
    d.dropCount = d.nextCount;
    for (int32_t i = 0; i < d.nextCount; ++i) d.dropBlocks[i] = d.nextBlocks[i];
    d.nextCount = 0;
    if (d.dropCount <= 0) return;

    // The rules' names: q the level's speed factor, n the blocks of the drop.
    const float q = std::fmin(8.0f, d.level * 0.16f + 1.0f);
    const int32_t n = d.dropCount;
    for (int32_t i = 0; i < n; ++i) {
        GAME_OBJECT* block = ObjectRefGet(d.dropBlocks[i]);
        if (!block) continue;
        block->activeAge = 0;
        block->pos.x = n > 1 ? (3.0f - 0.5f * n) * WELL_DROP_SPREAD / n * i + WELL_DROP_FIRST_X : WELL_SPAWN_X;
        // Released with its top edge on the release line.
        block->pos.y = WELL_RELEASE_Y - block->size.y * block->scale.y * 0.5f;
        block->pos.z = 0.0f;
        BroadPhaseObjectMoved(block);
        block->invulnerableFrames = 1;
        block->ghostFrames = 1;
        // One block after another, 80 passes apart (counting empty entries too).
        block->freezeTimer = block->freezeTimerTotal = 80 * (i + 1);
        block->gravity = q * 0.08f / n;
        block->maxFallSpeed = q * 4.0f / n;
        block->defenceClass = DEFENCE_CLASS_NORMAL;
    }
}

static void WallThrowIn(BLOCK_MANAGER_DATA& d, float x, float y, int32_t freeze) {
    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_BLOCK_WALL];
    prepared.defenceClass = DEFENCE_CLASS_IMMUNE;
    prepared.gravity = 0.1f;
    prepared.maxFallSpeed = 10.0f;
    prepared.pos = {x, y, 0.0f};
    prepared.freezeTimer = prepared.freezeTimerTotal = freeze;
    d.wallBlocks[d.wallCount++] = ObjectRefMake(GameObjectSpawn(prepared));
}

void BlockManagerLevelEvent(BLOCK_MANAGER_DATA& d, int32_t n) {
    int32_t rows = 0;
    float columnX = 0.0f;
    if (n == 25) {
        rows = 15;
        columnX = WellColumnX(WELL_COLUMNS - 1);
    } else if (n == 50) {
        rows = 5;
        columnX = WellColumnX(WELL_COLUMNS - 2);
    }
    d.wallCount = 0;
    if (rows > 0) {
        // Two columns against the well's sides; the rows above the first come in 6 passes apart.
        for (int32_t r = 0; r < rows; ++r) {
            const float y = WELL_WALL_ROW_Y - WELL_CELL * r;
            const int32_t freeze = r > 0 ? 6 * r : 0;
            WallThrowIn(d, columnX, y, freeze);
            WallThrowIn(d, -columnX, y, freeze);
        }
    } else if (n >= 100 && n <= 500 && n % 100 == 0) {
        // One row over the six middle columns.
        for (int32_t j = 0; j < 6; ++j) WallThrowIn(d, WellColumnX(2 + j), WELL_WALL_ROW_Y, 0);
    }
}

static bool IsNextBlock(const BLOCK_MANAGER_DATA& d, int32_t index) {
    for (int32_t l = 0; l < d.nextCount; ++l) {
        if (d.nextBlocks[l].index == index && ObjectRefGet(d.nextBlocks[l])) return true;
    }
    return false;
}

void BlockManagerGameOver(BLOCK_MANAGER_DATA& d) {
    // The stack collapses and falls through the opened floor; the NEXT column stays as it is.
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
        if (!GameObjectIsLive(i) || !game_objects[i].solid || IsNextBlock(d, i)) continue;
        GAME_OBJECT& object = game_objects[i];
        object.collidesWithObjects = false;
        object.gravity = 0.2f;
        object.maxFallSpeed = 24.0f;
    }
    PendingSceneSet(SCENE_ID_RESULT, 120);
    SoundRequest(sound_ids[SOUND_ID_CLASH], 0.9f);
    if (GameMusicIsValid()) SoundStop(bgm_sound);
    ScreenFlash({0.0f, 0.0f, 10.0f, 0.4f});
    CameraShake(16.0f, 35);
    MapCellsRemoveBelow(WELL_FLOOR_LINE_Y);
    d.dropCount = 0;
    d.gameOver = true;
}

// A settled colour or super block whose centre is above the overflow line ends the run.
static bool BoardOverflowed() {
    for (const GAME_OBJECT& object : game_objects) {
        // Only blocks that still exist count: a destroyed block's stale record cannot end the run.
        if (!object.active || object.releaseDelay > 0) continue;
        if (object.solid && object.connectable && object.landed && object.pos.y < WELL_OVERFLOW_Y) return true;
    }
    return false;
}

void BlockManagerUpdate(int32_t index) {
    BLOCK_MANAGER_DATA* record = ManagerData(index);
    if (!record || record->gameOver) return;
    // d: the manager's own record, as the rules of its update name it.
    BLOCK_MANAGER_DATA& d = *record;

    for (int32_t entry = 0; entry < d.dropCount; ++entry) {
        if (!RefIsLive(d.dropBlocks[entry])) d.dropBlocks[entry] = {-1, 0};
    }
    d.level = d.dropNumber < 998 ? d.dropNumber : 998;

    BlockVanishStep();
    for (int32_t& member : d.group) member = -1;

    // Development aid: holding Insert raises the level by one per update.
    if (InputAsyncKeyState(VK_INSERT) != 0) d.dropNumber += 1;

    // Nothing else happens while thrown-in walls are still coming down.
    if (d.wallCount > 0) {
        for (int32_t entry = 0; entry < d.wallCount; ++entry) {
            GAME_OBJECT* wall = ObjectRefGet(d.wallBlocks[entry]);
            if (wall && GameObjectIsLive(d.wallBlocks[entry].index) && wall->solid && !wall->landed) return;
        }
        d.wallCount = 0;
    }

    if (BoardOverflowed()) {
        BlockManagerGameOver(d);
        return;
    }

    if (d.dropCount <= 0) {
        BlockManagerDropStart(d);
        BlockManagerNextListMake(d);
    } else {
        bool falling = false;
        for (int32_t entry = 0; entry < d.dropCount; ++entry) {
            const GAME_OBJECT* block = ObjectRefGet(d.dropBlocks[entry]);
            if (block && block->solid && !block->landed) falling = true;
        }
        if (falling && d.dropTimer > 0) {
            d.dropTimer -= 1;
        } else {
            // Every block is down, or the drop took too long: the next one comes.
            if (d.wallCount <= 0) BlockManagerLevelEvent(d, d.level + 1);
            d.dropNumber += 1;
            d.dropCount = 0;
        }
    }

    BlockConnectStep(d);
}

// The waiting drop's ghost at the top of the well: its layers faded and slightly smaller.
static void DropGhostDraw(const GAME_OBJECT& block) {
    const float scaleX = 0.9f * block.scale.x;
    const float scaleY = 0.9f * block.scale.y;
    const FLOAT2 position = {block.pos.x, WELL_GHOST_BOTTOM_Y - 0.9f * block.scale.y * block.size.y * 0.5f};
    for (const SPRITE_LAYER& source : block.visual.layers) {
        if (!source.enabled) continue;
        SPRITE_LAYER layer = source;
        layer.color.a *= 0.6f * block.visual.opacity;
        SpriteLayerDraw(layer, position, block.rotation, {scaleX, scaleY}, SPRITE_DRAW_MODE_NORMAL);
    }

    SPRITE_DRAW_PARAM marker = {};
    marker.position = {block.pos.x, 5.0f * std::sin(block.age / 5.0f) + WELL_GHOST_MARKER_Y};
    marker.size = {60.0f, 60.0f};
    marker.color = {1.0f, 1.0f, 1.0f, 0.5f};
    marker.textureSlot = notice_texture.slot;
    marker.drawMode = SPRITE_DRAW_MODE_NORMAL;
    marker.uvScale = {1.0f, 1.0f};
    marker.parentScale = {1.0f, 1.0f};
    SpriteDrawWorld(marker, false);
}

void BlockManagerDraw(int32_t index) {
    const BLOCK_MANAGER_DATA* record = ManagerData(index);
    if (!record) return;
    const BLOCK_MANAGER_DATA& d = *record;

    SpriteDrawNumber(d.level + 1, {-670.4f, 442.0f}, {70.0f, 70.0f}, 3, {-1.0f, -1.0f, -1.0f, 0.72f}, -24.0f, false);
    SpriteDrawNumber(d.level + 1, {-680.4f, 432.0f}, {70.0f, 70.0f}, 3, {2.0f, 2.0f, 2.0f, 0.9f}, -24.0f, false);
    SpriteDraw(-844.8f, 437.4f, 280.0f, 280.0f, 0.0f, {1.0f, 1.0f, 1.0f, 0.75f}, level_label_texture.slot, {0, 0},
               {1, 1});
    SpriteDraw(768.0f, -486.0f, 240.0f, 240.0f, 0.0f, {1.0f, 1.0f, 1.0f, 0.8f}, next_label_texture.slot, {0, 0},
               {1, 1});

    if (d.dropCount > 0) {
        // Released but still held: invulnerableFrames only counts down once the block moves.
        for (int32_t i = 0; i < d.dropCount; ++i) {
            const GAME_OBJECT* block = ObjectRefGet(d.dropBlocks[i]);
            if (block && GameObjectIsLive(d.dropBlocks[i].index) && block->invulnerableFrames > 0) {
                DropGhostDraw(*block);
            }
        }
        if (d.dropTimer <= 540) {
            SpriteDrawNumber(d.dropTimer / 60 + 1, {-768.0f, 0.0f}, {60.0f, 60.0f}, 1, {2.0f, 0.0f, 0.0f, 0.9f},
                             -24.0f, false);
        }
    }

    BlockGroupLinksDraw(d);
}
