// The broad phase against the all-pairs loops: from recorded worlds and seeded games, both leave the
// pool byte for byte the same after every pass, and the index stays current without being re-read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "scenes/scenes.h"

namespace {

// Everything an update pass reads or writes, so that one world can be run twice from the same start.
struct WORLD {
    GAME_OBJECT objects[GAME_OBJECT_COUNT];
    MAP_CELL cells[MAP_CELL_COUNT];
    CAMERA camera;
    uint32_t frameCounter;
    int32_t updateDelay;
    int32_t score, scoreGain;
    PLAYER_SLOT players[PLAYER_SLOT_COUNT];
};

WORLD world_start;
WORLD world_after;

void WorldSave(WORLD& w) {
    std::memcpy(static_cast<void*>(w.objects), game_objects, sizeof(game_objects));
    std::memcpy(static_cast<void*>(w.cells), map_cells, sizeof(map_cells));
    w.camera = camera;
    w.frameCounter = frame_counter;
    w.updateDelay = object_update_delay;
    w.score = score;
    w.scoreGain = score_gain;
    std::memcpy(static_cast<void*>(w.players), player_slots, sizeof(player_slots));
}

// The copy bypasses every hook, so the index is brought up to date as the game's writes would keep it.
void WorldLoad(const WORLD& w) {
    std::memcpy(static_cast<void*>(game_objects), w.objects, sizeof(game_objects));
    std::memcpy(static_cast<void*>(map_cells), w.cells, sizeof(map_cells));
    camera = w.camera;
    frame_counter = w.frameCounter;
    object_update_delay = w.updateDelay;
    score = w.score;
    score_gain = w.scoreGain;
    std::memcpy(static_cast<void*>(player_slots), w.players, sizeof(player_slots));
    for (SOUND_REQUEST& r : sound_requests) r.pending = false;
    BroadPhaseSync();
}

// Eight bytes at a time: the pool is hashed after every frame of several games.
uint64_t Mix(uint64_t h, const void* data, size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; size -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    for (; size > 0; --size, ++p) h = (h ^ *p) * 0x100000001b3ull;
    return h;
}

// Every field of every active record except the texture paths of the layers and the address of the
// record's own data, which the manager's record gives by content instead.
uint64_t RecordHash(uint64_t h, const GAME_OBJECT& o) {
    h = Mix(h, &o, offsetof(GAME_OBJECT, visual.layers));
    for (const SPRITE_LAYER& layer : o.visual.layers) {
        h = Mix(h, &layer.enabled, sizeof layer.enabled);
        h = Mix(h, &layer.texture.slot, sizeof layer.texture.slot * 2);
        h = Mix(h, &layer.color, sizeof(SPRITE_LAYER) - offsetof(SPRITE_LAYER, color));
    }
    h = Mix(h, &o.hp, offsetof(GAME_OBJECT, userData) - offsetof(GAME_OBJECT, hp));
    if (o.type == GAME_OBJECT_TYPE_BLOCK_MANAGER && o.userData) h = Mix(h, o.userData, sizeof(BLOCK_MANAGER_DATA));
    return h;
}

uint64_t PoolHash() {
    uint64_t h = 1469598103934665603ull;
    for (const GAME_OBJECT& object : game_objects) {
        h = Mix(h, &object.active, 2);
        if (object.active) h = RecordHash(h, object);
    }
    for (const MAP_CELL& cell : map_cells) h = Mix(h, &cell, offsetof(MAP_CELL, layer));
    h = Mix(h, &score, sizeof score);
    return Mix(h, &object_update_delay, sizeof object_update_delay);
}

// One frame's share of the game: camera, the gated update pass, the scene; sounds are dropped.
void FrameStep() {
    CameraUpdate();
    ObjectUpdateGate();
    SoundRequestsClear();
    frame_counter += 1;
}

// A fresh board with the real templates, as game initialisation leaves it.
void WorldReset() {
    for (GAME_OBJECT& object : game_objects) GameObjectReset(object);
    DamageRateTableBuild();
    ObjectVisualsBuild();
    GameObjectTemplatesBuild();
    MapCellPresetsBuild();
    CameraReset();
    for (MAP_CELL& cell : map_cells) cell.state = 0;
    InputClear();
    pad_state = PAD_STATE{};
    for (int32_t& c : key_counters) c = 0;
    for (int32_t& c : pad_counters) c = 0;
    mouse_left = mouse_middle = mouse_right = 0;
    SoundRequestsClear();
    frame_counter = 100;
    object_update_delay = 0;
    pending_scene = SCENE_ID_NONE;
    pending_scene_updates = 0;
    score = 0;
    score_gain = 0;
    BroadPhaseSync();
}

GAME_OBJECT* Spawn(int32_t type, float x, float y, float scale = 1.0f) {
    GAME_OBJECT prepared = game_object_templates[type];
    prepared.pos = {x, y, 0};
    prepared.prevPos = prepared.pos;
    prepared.scale = {scale, scale};
    return GameObjectSpawn(prepared);
}

void CellAt(int32_t kind, float x, float y) {
    for (int32_t i = 0; i < MAP_CELL_COUNT; ++i) {
        if (map_cells[i].state != 0) continue;
        map_cells[i] = map_cell_presets[kind];
        map_cells[i].pos = {x, y};
        BroadPhaseCellUpdate(i);
        return;
    }
}

// The well as the shipped map lays it out.
void WellPlace() {
    for (int32_t c = -5; c <= 5; ++c) CellAt(BLOCK_TYPE_GENERAL_0, c * 96.0f, 528.0f);
    for (int32_t r = 1; r <= 14; ++r) {
        CellAt(BLOCK_TYPE_GENERAL_1, -528.0f, 528.0f - 96.0f * r);
        CellAt(BLOCK_TYPE_GENERAL_1, 528.0f, 528.0f - 96.0f * r);
    }
}

// Settled rows of plain blocks from the floor up.
void StackPlace(int32_t rows) {
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            GAME_OBJECT* block = Spawn(GAME_OBJECT_TYPE_BLOCK_RED + (c + r) % 5, -432.0f + 96.0f * c, 436.0f - 86.0f * r);
            if (!block) return;
            block->landed = true;
            block->team = 4;
            block->gravity = 0.1f;
            block->maxFallSpeed = 10.0f;
        }
    }
}

GAME_OBJECT* FallingBlock(int32_t type, float x, float y, float scale) {
    GAME_OBJECT* block = Spawn(type, x, y, scale);
    if (!block) return nullptr;
    block->gravity = 0.4f;
    block->maxFallSpeed = 14.0f;
    block->team = 3;
    return block;
}

// ---- Recorded worlds, built the way the game would leave them.

void FullPoolWorld() {
    WellPlace();
    StackPlace(60);
    for (int32_t k = 0;; ++k) {
        GAME_OBJECT* block = Spawn(GAME_OBJECT_TYPE_BLOCK_RED + k % 5, -432.0f + 96.0f * (k % 10),
                                   -5200.0f - 120.0f * (k / 10));
        if (!block) break;
        block->gravity = 0.4f;
        block->maxFallSpeed = 14.0f;
        block->team = 3;
    }
}

// A column of walls coming down on a stack: each crushes what it lands on.
void WallsCrushingWorld() {
    WellPlace();
    StackPlace(3);
    for (int32_t r = 0; r < 6; ++r) {
        for (float x : {-336.0f, 0.0f, 336.0f}) {
            GAME_OBJECT* wall = Spawn(GAME_OBJECT_TYPE_BLOCK_WALL, x, -200.0f - 96.0f * r);
            if (!wall) continue;
            wall->gravity = 0.1f;
            wall->maxFallSpeed = 10.0f;
        }
    }
}

// Bombs falling among blocks: they arm on touching down, freeze the world, then explode.
void BombsWorld() {
    WellPlace();
    StackPlace(2);
    FallingBlock(GAME_OBJECT_TYPE_BLOCK_BOMB, -96.0f, -300.0f, 1.0f);
    FallingBlock(GAME_OBJECT_TYPE_BLOCK_BOMB, 192.0f, -700.0f, 2.0f);
    for (int32_t k = 0; k < 12; ++k) {
        FallingBlock(GAME_OBJECT_TYPE_BLOCK_RED + k % 6, -432.0f + 96.0f * (k % 10), -100.0f - 150.0f * k, 1.0f);
    }
}

// A map as the editor may make one: cells off the 96 grid, far apart (one grid width and height, so
// their squares fold onto the same buckets), of every kind; scaled, mirrored and huge objects, and one falling past the screen.
void EditorMapWorld() {
    for (int32_t k = 0; k < 40; ++k) {
        CellAt(k % BLOCK_TYPE_MAX, -700.0f + 37.0f * k, 300.0f + (k % 3) * 40.0f);
        CellAt(k % BLOCK_TYPE_MAX, -700.0f + 37.0f * k + 1536.0f, 300.0f + 12288.0f);
    }
    CellAt(BLOCK_TYPE_GENERAL_0, 0.0f, -9000.0f);
    for (int32_t k = 0; k < 30; ++k) {
        FallingBlock(GAME_OBJECT_TYPE_BLOCK_RED + k % 7, -650.0f + 45.0f * k, -400.0f - 70.0f * (k % 5),
                     k % 4 == 0 ? 0.5f : k % 4 == 1 ? 1.5f : 1.0f);
    }
    GAME_OBJECT* mirrored = Spawn(GAME_OBJECT_TYPE_BLOCK_BLUE, 100.0f, -600.0f);
    if (mirrored) {
        mirrored->scale = {-1.0f, 1.0f};
        mirrored->gravity = 0.4f;
        mirrored->maxFallSpeed = 14.0f;
    }
    GAME_OBJECT* huge = Spawn(GAME_OBJECT_TYPE_BLOCK_WALL, -200.0f, -900.0f, 40.0f);
    if (huge) {
        huge->gravity = 0.2f;
        huge->maxFallSpeed = 10.0f;
    }
    GAME_OBJECT* away = Spawn(GAME_OBJECT_TYPE_BLOCK_GREEN, 300.0f, 2500.0f);
    if (away) away->alwaysUpdate = false;
    GAME_OBJECT* explosion = Spawn(GAME_OBJECT_TYPE_BLOCK_EXPL, 0.0f, 250.0f, 3.0f);
    if (explosion) explosion->lifetime = explosion->lifetimeTotal = 200;
}

// Records the grid cannot place: far out on both sides of its range, not a number, or infinitely
// large. They are candidates of every query, and queries from out there ask for everything.
void OutOfTheGridWorld() {
    WellPlace();
    StackPlace(2);
    const float places[][2] = {{1.0e6f, -1.0e6f}, {-3.9e8f, 0.0f}, {4.5e8f, 0.0f}, {0.0f, -6.0e8f}};
    for (const auto& at : places) {
        CellAt(BLOCK_TYPE_GENERAL_0, at[0], at[1] + 200.0f);
        FallingBlock(GAME_OBJECT_TYPE_BLOCK_RED, at[0], at[1], 1.0f);
        if (GAME_OBJECT* block = FallingBlock(GAME_OBJECT_TYPE_BLOCK_BLUE, at[0] + 40.0f, at[1] - 150.0f, 1.0f)) {
            block->alwaysUpdate = true;
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (GAME_OBJECT* lost = FallingBlock(GAME_OBJECT_TYPE_BLOCK_GREEN, nan, -300.0f, 1.0f)) lost->alwaysUpdate = true;
    FallingBlock(GAME_OBJECT_TYPE_BLOCK_YELLOW, 0.0f, -500.0f, 1.0e30f);
    for (int32_t k = 0; k < 10; ++k) {
        FallingBlock(GAME_OBJECT_TYPE_BLOCK_RED + k % 6, -432.0f + 96.0f * k, -250.0f - 120.0f * k, 1.0f);
    }
}

// Hashes after every pass from the saved start, in one mode; the final pool is kept in world_after.
std::vector<uint64_t> PassesRun(int32_t passes, bool allPairs) {
    WorldLoad(world_start);
    broad_phase_all_pairs = allPairs;
    std::vector<uint64_t> hashes;
    for (int32_t n = 0; n < passes; ++n) {
        FrameStep();
        hashes.push_back(PoolHash());
    }
    broad_phase_all_pairs = false;
    WorldSave(world_after);
    return hashes;
}

// The first pass at which the two runs differ, or -1.
int32_t FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    for (size_t n = 0; n < a.size() && n < b.size(); ++n) {
        if (a[n] != b[n]) return static_cast<int32_t>(n);
    }
    return a.size() == b.size() ? -1 : static_cast<int32_t>(std::min(a.size(), b.size()));
}

int32_t ActiveCount() {
    int32_t n = 0;
    for (const GAME_OBJECT& object : game_objects) n += object.active ? 1 : 0;
    return n;
}

class BroadPhaseTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        run_options.headless = true;
        AudioInit();
        SoundTableInit();
    }
    void SetUp() override { WorldReset(); }
    void TearDown() override {
        broad_phase_all_pairs = false;
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }
};

struct WORLD_CASE {
    const char* name;
    void (*build)();
    int32_t passes;
    int32_t minActive;  // the world must really be as crowded as it claims
};

class BroadPhaseWorldTest : public BroadPhaseTest, public testing::WithParamInterface<WORLD_CASE> {};

TEST_P(BroadPhaseWorldTest, LeavesThePoolOfTheAllPairsLoopsAfterEveryPass) {
    const WORLD_CASE& c = GetParam();
    c.build();
    ASSERT_GE(ActiveCount(), c.minActive) << c.name;
    WorldSave(world_start);

    const std::vector<uint64_t> reference = PassesRun(c.passes, true);
    static WORLD reference_end;
    reference_end = world_after;
    const std::vector<uint64_t> fast = PassesRun(c.passes, false);
    EXPECT_EQ(FirstDifference(reference, fast), -1) << c.name << ": the first pass that differs";
    EXPECT_EQ(std::memcmp(reference_end.objects, world_after.objects, sizeof(world_after.objects)), 0) << c.name;
    // The world did something: the pool at the end is not the pool at the start.
    EXPECT_NE(std::memcmp(world_start.objects, world_after.objects, sizeof(world_after.objects)), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Worlds, BroadPhaseWorldTest,
                         testing::Values(WORLD_CASE{"full pool", FullPoolWorld, 120, GAME_OBJECT_COUNT},
                                         WORLD_CASE{"walls crushing", WallsCrushingWorld, 400, 40},
                                         WORLD_CASE{"bombs exploding", BombsWorld, 400, 30},
                                         WORLD_CASE{"editor map", EditorMapWorld, 300, 30},
                                         WORLD_CASE{"out of the grid", OutOfTheGridWorld, 300, 30}),
                         [](const testing::TestParamInfo<WORLD_CASE>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                             return name;
                         });

// A player who sweeps the well and attacks every 25 frames, so that hits, knocks and afterimages
// come into the game as well as drops, groups, walls and the game over.
void PlayerScript(uint32_t frame) {
    input_mode = true;
    mouse_snapshot.x = static_cast<int32_t>(672 + 300 * std::sin(frame * 0.013));
    mouse_snapshot.y = static_cast<int32_t>(300 + 120 * std::sin(frame * 0.021));
    mouse_left = frame % 25 == 0 ? 1 : 0;
}

// Whole seeded games in both modes, compared after every frame: seed 1 overflows and opens the floor,
// seed 7 reaches the walls of level 25. The fast run also shows that no write went past the hooks
// (every sync but the first finds the index current).
TEST_F(BroadPhaseTest, SeededGamesMatchTheAllPairsLoopsAtEveryFrame) {
    constexpr uint32_t FRAMES = 12000;
    bool sawGameOver = false, sawGroup = false, sawWall = false, sawAttack = false;
    for (uint32_t seed : {1u, 7u}) {
        std::vector<uint64_t> runs[2];
        int32_t staleFrames = 0, behindFrames = 0;
        for (int mode = 0; mode < 2; ++mode) {
            WorldReset();
            run_options.hasSeed = true;
            run_options.seed = seed;
            broad_phase_all_pairs = mode == 0;
            GameSetUp();
            for (uint32_t f = 0; f < FRAMES; ++f) {
                PlayerScript(f);
                FrameStep();
                runs[mode].push_back(PoolHash());
                BLOCK_MANAGER_STATE state;
                if (BlockManagerStateGet(state) && state.gameOver) sawGameOver = true;
                if (score > 0) sawGroup = true;
                for (const GAME_OBJECT& object : game_objects) {
                    if (!object.active) continue;
                    if (object.type == GAME_OBJECT_TYPE_BLOCK_WALL) sawWall = true;
                    if (object.type == GAME_OBJECT_TYPE_PLAYER_ATTACK) sawAttack = true;
                }
                if (mode == 1 && f > 0 && broad_phase_stale_found != 0) ++staleFrames;
                if (mode == 1 && !BroadPhaseIsCurrent()) ++behindFrames;
            }
            GameTearDown();
            ObjectReleaseStep();
            ObjectReleaseStep();
        }
        broad_phase_all_pairs = false;
        EXPECT_EQ(FirstDifference(runs[0], runs[1]), -1) << "seed " << seed << ": the first frame that differs";
        EXPECT_EQ(staleFrames, 0) << "seed " << seed;
        EXPECT_EQ(behindFrames, 0) << "seed " << seed;
    }
    // The games went through what the comparison is meant to cover.
    EXPECT_TRUE(sawGameOver && sawGroup && sawWall && sawAttack);
}

// Writes that bypass the hooks (a test fixture, a benchmark's copy) are picked up by a step called
// outside a pass, and by the next pass.
TEST_F(BroadPhaseTest, StepsCalledOnTheirOwnSeeRecordsWrittenDirectly) {
    GAME_OBJECT& below = game_objects[5];
    GameObjectReset(below);
    below.active = below.alwaysUpdate = below.collidesWithObjects = true;
    below.parentIndex = -1;
    below.size = {86, 86};
    below.pos = below.prevPos = {3000.0f, 3000.0f, 0.0f};
    BroadPhaseSync();

    // Moved under the falling block behind the index's back.
    below.pos = below.prevPos = {0.0f, 100.0f, 0.0f};
    GAME_OBJECT& falling = game_objects[9];
    falling = below;
    falling.pos = {0.0f, 20.0f, 0.0f};
    falling.prevPos = {0.0f, 10.0f, 0.0f};
    for (GAME_OBJECT_CONTACT& contact : falling.contacts) contact = {-1, 0, -1};
    ObjectPushOut(9);
    EXPECT_FLOAT_EQ(falling.pos.y, 100.0f - 86.0f);
    EXPECT_EQ(falling.contacts[0].index, 5);
    EXPECT_TRUE(BroadPhaseIsCurrent());
}

}  // namespace
