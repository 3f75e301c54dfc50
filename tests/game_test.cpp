// The game rules: NEXT lists, drops, overflow, groups and their score, the player cursor, set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "core/random.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "render/render.h"
#include "scenes/scenes.h"
#include "tests/testSupport.h"

namespace {

// A fresh pool with the real templates and an empty board, as game initialisation leaves it.
void WorldReset() {
    // Tests share one process and one set of globals, so anything a test reads or compares has to
    // be put back here. Without it a key counter, score or pending scene left by the test before
    // would decide the next result.
    WorldRebuild();
    InputClear();
    pad_state = PAD_STATE{};
    for (int32_t& c : key_counters) c = 0;
    for (int32_t& c : pad_counters) c = 0;
    mouse_left = mouse_middle = mouse_right = 0;
    // Pending requests are dropped so that SoundRequestCount finds just the sounds asked for since
    // this reset. The tests that expect exactly one request depend on it.
    for (SOUND_REQUEST& r : sound_requests) r.pending = false;
    // A fixed starting frame keeps whatever is derived from the counter the same on each run. 100
    // is a multiple of 4, the period of the link blink checked further down.
    frame_counter = 100;
    object_update_delay = 0;
    pending_scene = SCENE_ID_NONE;
    pending_scene_updates = 0;
    score = 0;
    score_gain = 0;
}

// Spawns a manager from its template and gives back its pool index, found by subtracting the start
// of game_objects from the returned pointer, or -1 when the spawn gives null. On a freshly reset
// world it is the first object and takes index 0, which some tests assert because they rely on
// blocks following it in the pool.
int32_t ManagerSpawn() {
    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_BLOCK_MANAGER];
    GAME_OBJECT* manager = GameObjectSpawn(prepared);
    return manager ? static_cast<int32_t>(manager - game_objects) : -1;
}

// The reference points at the live data of the manager, so a test that writes level or dropNumber
// through it changes what the next manager call sees. The index must be that of a spawned manager:
// the cast checks nothing, and -1 would read before the pool.
BLOCK_MANAGER_DATA& ManagerData(int32_t index) {
    return *static_cast<BLOCK_MANAGER_DATA*>(game_objects[index].userData);
}

// A block lying on the board: settled, with an empty neighbour list.
GAME_OBJECT& BlockPlace(int32_t type, float x, float y, float scale = 1.0f) {
    GAME_OBJECT prepared = game_object_templates[type];
    prepared.pos = {x, y, 0};
    // Previous and current position start equal, so the block shows no movement from an earlier
    // pass.
    prepared.prevPos = prepared.pos;
    prepared.scale = {scale, scale};
    GAME_OBJECT* block = GameObjectSpawn(prepared);
    EXPECT_NE(block, nullptr);
    // Set on the pool record after the spawn. Tests that want a falling block clear the flag again
    // through the returned reference.
    block->landed = true;
    return *block;
}

// The update pass empties every list before the scan; the tests do the same, then scan all.
void NeighboursScanAll() {
    // An index of -1 marks a free entry. The whole pool is cleared, inactive records included,
    // before the first scan runs, so no entry from an earlier layout can be taken for a contact.
    for (GAME_OBJECT& object : game_objects) {
        for (GAME_OBJECT_CONTACT& c : object.neighbours) c = {-1, 0, -1};
    }
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
        if (game_objects[i].active) NeighbourScan(i);
    }
}

// Counts matching requests one by one, so a sound asked for twice gives 2. That lets a test tell a
// single request from a repeated one.
int32_t SoundRequestCount(int32_t soundId) {
    int32_t n = 0;
    for (const SOUND_REQUEST& r : sound_requests) {
        if (r.pending && r.soundId == soundId) ++n;
    }
    return n;
}

// Sound set-up runs once per suite, while the world is rebuilt before each test and emptied after
// it. Tests that loop over cases needing a new world call WorldReset themselves and destroy their
// objects at the end of each case, since SetUp does not run between cases.
class GameTest : public ::testing::Test {
protected:
    // Headless is set before AudioInit, which has to find it already on to choose the silent
    // backend. The table comes last and fills the sound_ids that the tests look up. A fixture
    // derived from this one inherits the function, so it runs again for that suite.
    static void SetUpTestSuite() {
        // Sound ids as the game's start-up gives them, played into the silent backend.
        run_options.headless = true;
        AudioInit();
        SoundTableInit();
    }
    void SetUp() override { WorldReset(); }
    void TearDown() override {
        // Goes over every slot, used or not, so a test need not keep track of what it spawned.
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }
};

// ---- NEXT lists

TEST_F(GameTest, NextListCountFollowsLevelAndDropNumber) {
    struct Case {
        int32_t level, dropNumber, count;
    };
    // Most rows keep level and drop number equal, as early in a run. The last three hold the level
    // at 998 while the drop number moves on, and still expect 1, 3 and 2 blocks, so the count
    // can't come from the level alone. 52 and 65 are multiples of 13 and expect a single block
    // even though their neighbourhood reaches three.
    const Case cases[] = {
        {0, 0, 1},     {19, 19, 1},   {20, 20, 1},    {21, 21, 2},    {22, 22, 2},    {23, 23, 1},
        {49, 49, 2},   {50, 50, 3},   {51, 51, 2},    {54, 54, 3},    {55, 55, 2},    {56, 56, 1},
        {58, 58, 2},   {60, 60, 3},   {64, 64, 3},    {63, 63, 2},    {13, 13, 1},    {26, 26, 1},
        {52, 52, 1},   {65, 65, 1},   {998, 998, 1},  {998, 1000, 3}, {998, 1003, 2},
    };
    const int32_t m = ManagerSpawn();
    ASSERT_GE(m, 0);
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    for (const Case& c : cases) {
        d.level = c.level;
        d.dropNumber = c.dropNumber;
        BlockManagerNextListMake(d);
        EXPECT_EQ(d.nextCount, c.count) << "level " << c.level << " drop " << c.dropNumber;
        // The list is only made here, never dropped, so its blocks must be removed by hand. A
        // destroyed record stays taken for two passes, and the two release steps free it before
        // the next case; otherwise blocks of earlier cases would pile up in the pool.
        for (int32_t l = 0; l < d.nextCount; ++l) GameObjectDestroy(d.nextBlocks[l].index);
        ObjectReleaseStep();
        ObjectReleaseStep();
    }
}

TEST_F(GameTest, NextListNeverRepeatsAColourAndPlacesItsBlocks) {
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    // Carried across lists, not reset for each one: the first block of a list is also compared
    // with the last block of the list before.
    int32_t previous = 0;
    // The fixed seed makes the colours come out the same on each run, so a failure can be
    // repeated.
    RandomSeed(7);
    for (int32_t drop = 50; drop < 90; ++drop) {
        d.level = drop;
        d.dropNumber = drop;
        BlockManagerNextListMake(d);
        for (int32_t l = 0; l < d.nextCount; ++l) {
            const GAME_OBJECT* block = ObjectRefGet(d.nextBlocks[l]);
            ASSERT_NE(block, nullptr);
            // Each entry has its own number, counted on from the drop number, and that number
            // decides what it is. Number 64 therefore comes up twice: as the second entry of the
            // list for drop 63 and as the first of the list for drop 64. Both times it must be a
            // bomb, as 64 is a multiple of 16.
            const int32_t Q = drop + l;
            // The comparison is made for colour blocks alone. A bomb or super block is still
            // stored as the previous type, so a colour that follows one passes whatever it is.
            if (block->type >= GAME_OBJECT_TYPE_BLOCK_RED && block->type <= GAME_OBJECT_TYPE_BLOCK_PURPLE) {
                EXPECT_NE(block->type, previous) << "drop " << drop << " entry " << l;
            }
            previous = block->type;
            EXPECT_FLOAT_EQ(block->pos.x, 735.36f);
            // Entries stand 192 apart down the screen: -194.4, -2.4 and 189.6 for a list of three.
            EXPECT_FLOAT_EQ(block->pos.y, l * 192.0f - 194.4f);
            EXPECT_EQ(block->defenceClass, DEFENCE_CLASS_IMMUNE);
            EXPECT_EQ(block->hp, block->hpMax);
            // The super block is tested first and goes by the level, while the bomb goes by the
            // number of the entry.
            if (d.level % 13 == 0) {
                EXPECT_EQ(block->type, GAME_OBJECT_TYPE_BLOCK_SUPER);
            } else if (Q % 16 == 0) {
                EXPECT_EQ(block->type, GAME_OBJECT_TYPE_BLOCK_BOMB);
            }
        }
        // The manager remembers the type of its last entry, which is what lets the next list avoid
        // repeating a colour across the border between two lists.
        EXPECT_EQ(d.lastType, previous);
        for (int32_t l = 0; l < d.nextCount; ++l) GameObjectDestroy(d.nextBlocks[l].index);
        ObjectReleaseStep();
        ObjectReleaseStep();
    }
}

TEST_F(GameTest, NextListSuperBlockAtEveryThirteenthLevel) {
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    for (int32_t level : {13, 26, 39, 52, 988}) {
        d.level = level;
        d.dropNumber = level;
        BlockManagerNextListMake(d);
        ASSERT_EQ(d.nextCount, 1) << level;
        EXPECT_EQ(ObjectRefGet(d.nextBlocks[0])->type, GAME_OBJECT_TYPE_BLOCK_SUPER) << level;
        GameObjectDestroy(d.nextBlocks[0].index);
    }
    // 998 mod 13 is 10: once the level tops out no super block comes any more.
    d.level = 998;
    // With level 998 and drop 1003 the list holds two blocks, as the count table above expects, so
    // the loop below really has entries to look at.
    d.dropNumber = 1003;
    BlockManagerNextListMake(d);
    for (int32_t l = 0; l < d.nextCount; ++l) {
        EXPECT_NE(ObjectRefGet(d.nextBlocks[l])->type, GAME_OBJECT_TYPE_BLOCK_SUPER);
    }
}

TEST_F(GameTest, NextListSizeAndStrengthTable) {
    struct Case {
        int32_t Q;
        int32_t hpMax;
        float scale;
        int32_t type;  // 0: any colour
    };
    // Strength goes with size: 100 for half, 310 for plain, 350 for 1.5, 400 for double and 500
    // for triple. Several rows sit where multiples meet: 15 expects the half size of 5 and not the
    // 1.5 of 3, 30 the double size of 10, and 90 the triple size of 18. Q 0, a multiple of
    // everything, expects a plain colour block.
    const Case cases[] = {
        {0, 310, 1.0f, 0},   {1, 310, 1.0f, 0},   {3, 350, 1.5f, 0},   {5, 100, 0.5f, 0},
        {10, 400, 2.0f, 0},  {15, 100, 0.5f, 0},  {18, 500, 3.0f, 0},  {30, 400, 2.0f, 0},
        {16, 310, 1.0f, GAME_OBJECT_TYPE_BLOCK_BOMB}, {90, 500, 3.0f, 0},
        // Q = 144 is both a bomb and triple size.
        {144, 500, 3.0f, GAME_OBJECT_TYPE_BLOCK_BOMB}, {12, 350, 1.5f, 0},
    };
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    for (const Case& c : cases) {
        d.level = 1;  // one block per list, no super block
        // With the level fixed, the number of the single entry is the drop number itself, so each
        // row reaches its Q directly.
        d.dropNumber = c.Q;
        BlockManagerNextListMake(d);
        ASSERT_EQ(d.nextCount, 1);
        const GAME_OBJECT* block = ObjectRefGet(d.nextBlocks[0]);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->hpMax, c.hpMax) << "Q " << c.Q;
        EXPECT_EQ(block->hp, c.hpMax) << "Q " << c.Q;
        EXPECT_FLOAT_EQ(block->scale.x, c.scale) << "Q " << c.Q;
        EXPECT_FLOAT_EQ(block->scale.y, c.scale) << "Q " << c.Q;
        if (c.type != 0) {
            EXPECT_EQ(block->type, c.type) << "Q " << c.Q;
        } else {
            EXPECT_GE(block->type, GAME_OBJECT_TYPE_BLOCK_RED);
            EXPECT_LE(block->type, GAME_OBJECT_TYPE_BLOCK_PURPLE);
        }
        GameObjectDestroy(d.nextBlocks[0].index);
        ObjectReleaseStep();
        ObjectReleaseStep();
    }
}

// ---- Drops

TEST_F(GameTest, DropReleasePositionsAndGravity) {
    struct Case {
        int32_t level, dropNumber;
        std::vector<float> xs;
        float gravity, maxFall;
    };
    // The speed factor is level * 0.16 + 1, capped at 8 and shared among the blocks of the drop.
    // Level 21 gives 4.36, so two blocks get gravity 4.36 * 0.08 / 2 = 0.1744 each. Level 44 would
    // give 8.04 and is the first level to meet the cap: 8 * 0.08 = 0.64 and 8 * 4 = 32. At level
    // 50 the capped values are divided by three.
    const Case cases[] = {
        {0, 0, {0.0f}, 0.08f, 4.0f},
        {21, 21, {-192.0f, 192.0f}, (21 * 0.16f + 1) * 0.08f / 2, (21 * 0.16f + 1) * 4 / 2},
        {44, 44, {0.0f}, 0.64f, 32.0f},
        {100, 103, {-192.0f, 192.0f}, 0.32f, 16.0f},
        {50, 50, {-192.0f, 0.0f, 192.0f}, 0.64f / 3, 32.0f / 3},
    };
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    for (const Case& c : cases) {
        d.level = c.level;
        d.dropNumber = c.dropNumber;
        BlockManagerNextListMake(d);
        ASSERT_EQ(d.nextCount, static_cast<int32_t>(c.xs.size())) << "level " << c.level;
        // Needs the list made just before: the drop takes its blocks from it, which is why the
        // drop count must match the list count checked above.
        BlockManagerDropStart(d);
        EXPECT_EQ(d.dropTimer, 1200);
        ASSERT_EQ(d.dropCount, static_cast<int32_t>(c.xs.size()));
        // One block falls in the middle, two at -192 and 192, three at all of these places. Since
        // y grows downwards, adding half the scaled height to the centre gives the bottom edge,
        // and that edge is what must lie on -576 for small and large blocks alike.
        for (int32_t i = 0; i < d.dropCount; ++i) {
            const GAME_OBJECT* block = ObjectRefGet(d.dropBlocks[i]);
            ASSERT_NE(block, nullptr);
            EXPECT_FLOAT_EQ(block->pos.x, c.xs[i]) << "level " << c.level << " block " << i;
            // Released from just above the release line, whatever its size.
            EXPECT_FLOAT_EQ(block->pos.y + block->size.y * block->scale.y * 0.5f, -576.0f);
            EXPECT_NEAR(block->gravity, c.gravity, 1e-5f) << "level " << c.level;
            EXPECT_NEAR(block->maxFallSpeed, c.maxFall, 1e-4f) << "level " << c.level;
            // The blocks are let go one after another: 80, 160 and 240 passes for a drop of three.
            EXPECT_EQ(block->freezeTimer, 80 * (i + 1));
            EXPECT_EQ(block->invulnerableFrames, 1);
            // In the NEXT list the same blocks were immune; once dropped they can be hit.
            EXPECT_EQ(block->defenceClass, DEFENCE_CLASS_NORMAL);
        }
        for (int32_t i = 0; i < d.dropCount; ++i) GameObjectDestroy(d.dropBlocks[i].index);
        // The manager never gets to finish this drop itself, so the count is cleared by hand and
        // the next case starts with no drop under way.
        d.dropCount = 0;
        ObjectReleaseStep();
        ObjectReleaseStep();
    }
}

// Only the manager is updated here, not the whole world, so nothing moves or lands. The first
// update makes the list and the second one drops it, which the other tests use as their way to get
// a drop under way.
TEST_F(GameTest, FirstDropComesOnTheSecondUpdateAndALateDropIsFinished) {
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    BlockManagerUpdate(m);
    EXPECT_EQ(d.dropCount, 0);  // started with no blocks
    EXPECT_EQ(d.nextCount, 1);
    BlockManagerUpdate(m);
    ASSERT_EQ(d.dropCount, 1);
    GAME_OBJECT* block = ObjectRefGet(d.dropBlocks[0]);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->pos.x, 0.0f);

    // The block hangs in the air: the timer runs out, then the drop is finished anyway.
    for (int32_t pass = 0; pass < 1200; ++pass) BlockManagerUpdate(m);
    EXPECT_EQ(d.dropTimer, 0);
    EXPECT_EQ(d.dropNumber, 0);
    BlockManagerUpdate(m);
    EXPECT_EQ(d.dropNumber, 1);
    EXPECT_EQ(d.dropCount, 0);
    BlockManagerUpdate(m);
    EXPECT_EQ(d.dropCount, 1);
    EXPECT_EQ(d.dropTimer, 1200);
    EXPECT_TRUE(block->active);  // the old block keeps falling
}

TEST_F(GameTest, LandedDropFinishesAndLevelEventsThrowInWalls) {
    struct Case {
        int32_t dropNumber, walls;
    };
    // The event belongs to the number reached, not the one just finished: finishing drop 24
    // reaches 25 and throws in 30 walls, while finishing 23 reaches 24 and throws none. Reaching
    // 50 gives 10, and 100 and 500 give 6. 600 gives none although it is a multiple of 100.
    const Case cases[] = {{23, 0}, {24, 30}, {49, 10}, {99, 6}, {499, 6}, {599, 0}};
    for (const Case& c : cases) {
        WorldReset();
        const int32_t m = ManagerSpawn();
        BLOCK_MANAGER_DATA& d = ManagerData(m);
        d.dropNumber = c.dropNumber;
        // The first update makes the list and the second starts the drop, both for the number set
        // above.
        BlockManagerUpdate(m);
        BlockManagerUpdate(m);
        ASSERT_GT(d.dropCount, 0);
        for (int32_t i = 0; i < d.dropCount; ++i) {
            GAME_OBJECT* block = ObjectRefGet(d.dropBlocks[i]);
            if (!block) continue;
            block->landed = true;
            block->pos.y = 384.0f;  // down on the floor, well below the overflow line
        }
        // One update sees that the blocks have landed, closes the drop, raises the number and
        // throws in the walls.
        BlockManagerUpdate(m);
        EXPECT_EQ(d.dropNumber, c.dropNumber + 1);
        EXPECT_EQ(d.wallCount, c.walls) << "drop " << c.dropNumber;
        for (int32_t i = 0; i < d.wallCount; ++i) {
            const GAME_OBJECT* wall = ObjectRefGet(d.wallBlocks[i]);
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(wall->type, GAME_OBJECT_TYPE_BLOCK_WALL);
            EXPECT_EQ(wall->defenceClass, DEFENCE_CLASS_IMMUNE);
            EXPECT_FLOAT_EQ(wall->gravity, 0.1f);
        }
        if (c.walls == 30) {
            // Row 1 of the two columns, frozen six passes.
            const GAME_OBJECT* wall = ObjectRefGet(d.wallBlocks[3]);
            EXPECT_FLOAT_EQ(wall->pos.x, -432.0f);
            EXPECT_FLOAT_EQ(wall->pos.y, -768.0f);
            EXPECT_EQ(wall->freezeTimer, 6);
        }
        if (c.walls > 0) {
            // While the walls fall nothing else runs: no drop is started.
            BlockManagerUpdate(m);
            EXPECT_EQ(d.dropCount, 0);
            // Landing is set by hand because no movement runs here. The update after it both
            // empties the wall list and starts the next drop, with no idle update between.
            for (int32_t i = 0; i < d.wallCount; ++i) ObjectRefGet(d.wallBlocks[i])->landed = true;
            BlockManagerUpdate(m);
            EXPECT_EQ(d.wallCount, 0);
            EXPECT_GT(d.dropCount, 0);
        }
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }
}

// ---- Overflow

TEST_F(GameTest, OverflowLineEndsTheRunOnlyForSettledColourBlocks) {
    struct Case {
        int32_t type;
        float y;
        bool landed;
        bool gameOver;
    };
    // The line is at y -480 and up is negative. A block exactly on it is still in play and one at
    // -480.01 is over, so the comparison is strict. At the same -500 a super block ends the run
    // while a wall or a bomb does not, and a block still falling may be far above the line.
    const Case cases[] = {
        {GAME_OBJECT_TYPE_BLOCK_RED, -480.0f, true, false},
        {GAME_OBJECT_TYPE_BLOCK_RED, -480.01f, true, true},
        {GAME_OBJECT_TYPE_BLOCK_RED, -600.0f, false, false},
        {GAME_OBJECT_TYPE_BLOCK_SUPER, -500.0f, true, true},
        {GAME_OBJECT_TYPE_BLOCK_WALL, -500.0f, true, false},
        {GAME_OBJECT_TYPE_BLOCK_BOMB, -500.0f, true, false},
    };
    for (const Case& c : cases) {
        WorldReset();
        // The map is needed for its floor: without placed cells the count below would be 0 in
        // every case and prove nothing about the floor opening.
        GameMapPlace();
        const int32_t m = ManagerSpawn();
        BLOCK_MANAGER_DATA& d = ManagerData(m);
        GAME_OBJECT& block = BlockPlace(c.type, 0, c.y);
        block.landed = c.landed;
        BlockManagerUpdate(m);
        EXPECT_EQ(d.gameOver, c.gameOver) << "type " << c.type << " y " << c.y;
        int32_t floorCells = 0;
        // Cells in use below y 480 make up the floor. None may be left after a game over, and some
        // must be left otherwise.
        for (const MAP_CELL& cell : map_cells) {
            if (cell.state != 0 && cell.pos.y > 480.0f) ++floorCells;
        }
        if (c.gameOver) {
            EXPECT_EQ(floorCells, 0);
            EXPECT_EQ(pending_scene, SCENE_ID_RESULT);
            // The result scene waits 120 updates here, while a defeated player asks for it with no
            // wait.
            EXPECT_EQ(pending_scene_updates, 120);
            EXPECT_EQ(SoundRequestCount(sound_ids[SOUND_ID_CLASH]), 1);
            // The stack falls through the opened floor.
            EXPECT_FALSE(block.collidesWithObjects);
            EXPECT_FLOAT_EQ(block.gravity, 0.2f);
            EXPECT_FLOAT_EQ(block.maxFallSpeed, 24.0f);
            // Over means over: later updates change nothing.
            const int32_t drops = d.dropNumber;
            BlockManagerUpdate(m);
            EXPECT_EQ(d.dropNumber, drops);
            // The run ended in the first update, before any list was made, and the second one must
            // not make one either.
            EXPECT_EQ(d.nextCount, 0);
        } else {
            EXPECT_GT(floorCells, 0);
            EXPECT_EQ(pending_scene, SCENE_ID_NONE);
        }
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }
}

TEST_F(GameTest, BrokenBlockAboveTheLineDoesNotEndTheRun) {
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    GAME_OBJECT& block = BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, 0, -600.0f);
    // The reference stays valid after this, since it points into the fixed pool and the record is
    // only marked. That is how a broken block can keep landed and a high position, and why the
    // overflow check has to look at active as well.
    GameObjectDestroy(static_cast<int32_t>(&block - game_objects));
    ObjectReleaseStep();  // the record is inactive but keeps its flags and position
    BlockManagerUpdate(m);
    EXPECT_FALSE(d.gameOver);
}

// ---- Groups and score

TEST_F(GameTest, ConnectStepFindsGroups) {
    constexpr int32_t R = GAME_OBJECT_TYPE_BLOCK_RED;
    constexpr int32_t B = GAME_OBJECT_TYPE_BLOCK_BLUE;
    constexpr int32_t S = GAME_OBJECT_TYPE_BLOCK_SUPER;
    constexpr int32_t W = GAME_OBJECT_TYPE_BLOCK_WALL;
    constexpr int32_t X = GAME_OBJECT_TYPE_BLOCK_BOMB;
    struct Placed {
        int32_t type;
        float x, y;
        bool landed;
    };
    struct Case {
        const char* name;
        std::vector<Placed> blocks;
        int32_t vanishing;
    };
    // Blocks touch at 96 apart, sideways, up and down or diagonally, but not at 192. A group needs
    // three linked blocks that have landed. A super block links with any colour and vanishes with
    // the group, so red, super, blue counts as three. Walls and bombs link nothing: they split a
    // row of three reds into one and two, both too short.
    const Case cases[] = {
        {"L of three reds", {{R, 0, 384, true}, {R, 0, 288, true}, {R, 96, 384, true}}, 3},
        {"three reds touching only diagonally", {{R, 0, 384, true}, {R, 96, 288, true}, {R, 192, 192, true}}, 3},
        {"two reds and a blue", {{R, 0, 384, true}, {R, 96, 384, true}, {B, 192, 384, true}}, 0},
        {"two reds and a super block", {{R, 0, 384, true}, {R, 96, 384, true}, {S, 192, 384, true}}, 3},
        {"red and blue joined by a super block", {{R, 0, 384, true}, {S, 96, 384, true}, {B, 192, 384, true}}, 3},
        {"wall between two reds", {{R, 0, 384, true}, {W, 96, 384, true}, {R, 192, 384, true}, {R, 288, 384, true}}, 0},
        {"bomb between two reds", {{R, 0, 384, true}, {X, 96, 384, true}, {R, 192, 384, true}, {R, 288, 384, true}}, 0},
        {"a red still falling", {{R, 0, 384, true}, {R, 96, 384, true}, {R, 192, 384, false}}, 0},
        {"blocks two places apart", {{R, 0, 384, true}, {R, 192, 384, true}, {R, 384, 384, true}}, 0},
        {"four in a row", {{R, 0, 384, true}, {R, 96, 384, true}, {R, 192, 384, true}, {R, 288, 384, true}}, 4},
    };
    for (const Case& c : cases) {
        WorldReset();
        const int32_t m = ManagerSpawn();
        BLOCK_MANAGER_DATA& d = ManagerData(m);
        std::vector<GAME_OBJECT*> blocks;
        for (const Placed& p : c.blocks) {
            GAME_OBJECT& block = BlockPlace(p.type, p.x, p.y);
            block.landed = p.landed;
            blocks.push_back(&block);
        }
        // The connect step works from the neighbour lists, so they have to be filled after all
        // blocks of the case are placed.
        NeighboursScanAll();
        BlockConnectStep(d);
        int32_t vanishing = 0;
        int32_t inGroup = 0;
        for (GAME_OBJECT* block : blocks) {
            if (!block->vanishing) continue;
            ++vanishing;
            EXPECT_EQ(block->defenceClass, DEFENCE_CLASS_IMMUNE) << c.name;
        }
        // The group list is checked apart from the flags, because it is what the link drawing
        // reads while scoring goes by the vanishing flag.
        for (int32_t member : d.group) {
            if (member >= 0) ++inGroup;
        }
        EXPECT_EQ(vanishing, c.vanishing) << c.name;
        EXPECT_EQ(inGroup, c.vanishing) << c.name;
        if (c.vanishing > 0) {
            EXPECT_EQ(object_update_delay, 60) << c.name;
            EXPECT_EQ(SoundRequestCount(sound_ids[SOUND_ID_CONNECT]), 1) << c.name;
            EXPECT_EQ(SoundRequestCount(sound_ids[SOUND_ID_SWITCH_DEFAULT]), 1) << c.name;
        } else {
            EXPECT_EQ(object_update_delay, 0) << c.name;
        }
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }
}

// Links are written by hand instead of scanned, so the order of the walk is known in advance and
// the position of the blocks does not matter.
TEST_F(GameTest, ChainCollectStopsAtSixteenRecordedMembers) {
    // Eighteen reds in one hand-linked chain: the walk counts sixteen, records sixteen.
    std::vector<GAME_OBJECT*> blocks;
    for (int32_t i = 0; i < 18; ++i) blocks.push_back(&BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, 0, 0));
    for (int32_t i = 0; i < 18; ++i) {
        for (GAME_OBJECT_CONTACT& c : blocks[i]->neighbours) c = {-1, 0, -1};
        // Entries are filled from the front: the block before comes first, then the one after. The
        // two ends of the chain have one link, the sixteen between them two.
        int32_t slot = 0;
        if (i > 0) blocks[i]->neighbours[slot++].index = static_cast<int32_t>(blocks[i - 1] - game_objects);
        if (i < 17) blocks[i]->neighbours[slot++].index = static_cast<int32_t>(blocks[i + 1] - game_objects);
    }
    CHAIN_RESULT result = {};
    ChainCollect(result, *blocks[0]);
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.count, 16);
    // Members are recorded in the order they are reached, so they match the chain from its start.
    // The last two blocks are left out although they are linked.
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(result.members[k], blocks[k] - game_objects);
}

TEST_F(GameTest, VanishStepScoresGroups) {
    struct Case {
        const char* name;
        std::vector<float> scales;
        int32_t gain;
    };
    // Plain members give 50 each less 50: 100 for three, 200 for five. An enlarged member
    // multiplies this, so a triple one among three gives 300. Order matters for half-size members:
    // before a double one they leave the 200 untouched, after it they bring it down to 150. Two
    // groups of three are counted as one of six, 250 and not twice 100.
    const Case cases[] = {
        {"three plain", {1, 1, 1}, 100},
        {"four plain", {1, 1, 1, 1}, 150},
        {"five plain", {1, 1, 1, 1, 1}, 200},
        {"three with a triple-size member", {1, 3, 1}, 300},
        {"half-size before the enlarged one costs nothing", {0.5f, 2, 1}, 200},
        {"half-size after the enlarged one", {2, 0.5f, 1}, 150},
        {"two groups of three in one step", {1, 1, 1, 1, 1, 1}, 250},
    };
    for (const Case& c : cases) {
        WorldReset();
        // Starting above zero shows that the gain is added to the score and does not replace it.
        score = 40;
        std::vector<GAME_OBJECT*> blocks;
        for (size_t i = 0; i < c.scales.size(); ++i) {
            // All blocks share one place and no lists are filled. The vanish step goes by the
            // vanishing flag alone and follows no links.
            GAME_OBJECT& block = BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, 0, 0, c.scales[i]);
            block.vanishing = true;
            blocks.push_back(&block);
        }
        BlockVanishStep();
        EXPECT_EQ(score_gain, c.gain) << c.name;
        EXPECT_EQ(score, 40 + c.gain) << c.name;
        for (GAME_OBJECT* block : blocks) EXPECT_EQ(block->hp, 0) << c.name;
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }
}

TEST_F(GameTest, ScoreIsClampedAndEachBlockScoredOnce) {
    // Three plain blocks give 100, which would make 100050. The score stops at 99999 while the
    // gain keeps the full 100.
    score = 99950;
    for (int32_t i = 0; i < 3; ++i) BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, 0, 0).vanishing = true;
    BlockVanishStep();
    EXPECT_EQ(score, 99999);
    EXPECT_EQ(score_gain, 100);

    // A member that already broke is not counted a second time.
    for (GAME_OBJECT& object : game_objects) {
        if (object.active && object.vanishing) object.deathHandled = true;
    }
    // The gain of the first step is cleared so that a value left over from it can't be mistaken
    // for a second scoring.
    score_gain = 0;
    BlockVanishStep();
    EXPECT_EQ(score_gain, 0);
}

TEST_F(GameTest, TwoGroupsInOneManagerUpdateScoreAsOneCount) {
    struct Case {
        int32_t first, second;  // lengths of the two rows, the first lower in the pool
        int32_t shown;          // group entries left for the links
        int32_t gain;
    };
    // Scoring sees the members of both rows together: six give 250 and seven give 300. With rows
    // of 4 and 3, the second group replaces the first three entries and the fourth still names a
    // green block, so four remain. With 3 and 4 the longer second group covers everything.
    const Case cases[] = {{3, 3, 3, 250}, {4, 3, 4, 300}, {3, 4, 4, 300}};
    for (const Case& c : cases) {
        WorldReset();
        const int32_t m = ManagerSpawn();
        // The manager must sit in front of the blocks, and the greens are placed before the reds,
        // so the pool order decides which group is found later.
        ASSERT_EQ(m, 0);
        BLOCK_MANAGER_DATA& d = ManagerData(m);
        for (int32_t i = 0; i < c.first; ++i) BlockPlace(GAME_OBJECT_TYPE_BLOCK_GREEN, 96.0f * i + 96, 384);
        // The rows run outwards from the centre and leave x 0 empty, so their nearest ends are 192
        // apart and do not touch.
        for (int32_t i = 0; i < c.second; ++i) BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, -96.0f * i - 96, 384);
        NeighboursScanAll();
        BlockManagerUpdate(m);
        int32_t vanishing = 0;
        for (const GAME_OBJECT& object : game_objects) vanishing += object.active && object.vanishing;
        EXPECT_EQ(vanishing, c.first + c.second);
        // The later group is written over the start of the earlier one.
        int32_t shown = 0;
        for (int32_t member : d.group) shown += member >= 0;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(game_objects[d.group[0]].type, GAME_OBJECT_TYPE_BLOCK_RED);
        EXPECT_EQ(score, 0);
        // The groups were marked in the update before without any score. This one scores them and
        // empties the group list.
        BlockManagerUpdate(m);
        EXPECT_EQ(score, c.gain);
        EXPECT_EQ(score_gain, c.gain);
        for (int32_t member : d.group) EXPECT_EQ(member, -1);
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }
}

// Runs the full object pass, so falling, landing, scanning, connecting and scoring have to work
// together in the right order.
TEST_F(GameTest, BlocksFallingSideBySideConnectAndBreakForScore) {
    GameMapPlace();
    const int32_t m = ManagerSpawn();
    ASSERT_EQ(m, 0);
    std::vector<GAME_OBJECT*> blocks;
    for (float x : {-96.0f, 0.0f, 96.0f}) {
        GAME_OBJECT& block = BlockPlace(GAME_OBJECT_TYPE_BLOCK_YELLOW, x, 250.0f);
        block.landed = false;
        block.gravity = 0.1f;
        block.maxFallSpeed = 10.0f;
        blocks.push_back(&block);
    }
    int32_t pass = 0;
    // The limit on passes turns a group that never forms into a failed assertion instead of an
    // endless loop.
    while (pass < 400 && !blocks[0]->vanishing) {
        ObjectUpdatePass();
        ++pass;
    }
    ASSERT_TRUE(blocks[0]->vanishing) << "the three blocks never connected";
    for (GAME_OBJECT* block : blocks) EXPECT_TRUE(block->vanishing && block->landed);
    EXPECT_EQ(object_update_delay, 60);
    EXPECT_EQ(score, 0);
    // A pass called directly does its work at once despite the delay of 60 just set. The first
    // pass after connecting scores the blocks and the second finds them inactive, with no further
    // score.
    ObjectUpdatePass();
    EXPECT_EQ(score, 100);
    ObjectUpdatePass();
    for (GAME_OBJECT* block : blocks) EXPECT_FALSE(block->active);
    EXPECT_EQ(score, 100);
}

// ---- The puzzle's own display

int32_t SpritesColoured(COLOR4 c) {
    // Colours are compared exactly, which works because both sides come from the same constants.
    // The count covers what was recorded between the last start and stop.
    int32_t n = 0;
    for (int32_t i = 0; i < RenderRecordedCount(); ++i) {
        const COLOR4& k = RenderRecorded(i)->color;
        n += k.r == c.r && k.g == c.g && k.b == c.b && k.a == c.a;
    }
    return n;
}

TEST_F(GameTest, DropCountdownShowsFromFiveHundredAndFortyPasses) {
    struct Case {
        int32_t dropTimer;
        int32_t digits;
        float uvX;  // the digit's cell in the number atlas: 0 at 0.0, 1 at 0.2
    };
    // 541 and 540 stand on the two sides of the start of the countdown, 540 and 539 on the two
    // sides of a change of digit. 59 and 0 both expect the cell of 1, so the count stops at 1 and
    // never shows 0.
    const Case cases[] = {{1200, 0, 0}, {541, 0, 0}, {540, 1, 0.0f}, {539, 1, 0.8f}, {59, 1, 0.2f}, {0, 1, 0.2f}};
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    BlockManagerUpdate(m);
    BlockManagerUpdate(m);
    ASSERT_EQ(d.dropCount, 1);
    for (const Case& c : cases) {
        // The timer is written straight into a running drop, which saves playing hundreds of
        // updates for each case.
        d.dropTimer = c.dropTimer;
        RenderRecordStart();
        BlockManagerDraw(m);
        RenderRecordStop();
        int32_t digits = 0;
        for (int32_t i = 0; i < RenderRecordedCount(); ++i) {
            const RECORDED_SPRITE& sprite = *RenderRecorded(i);
            // The countdown digit is picked out from the other sprites by its colour, red at 2
            // with no green.
            if (sprite.color.r == 2.0f && sprite.color.g == 0.0f) {
                ++digits;
                EXPECT_FLOAT_EQ(sprite.uvOffset.x, c.uvX) << c.dropTimer;
            }
        }
        EXPECT_EQ(digits, c.digits) << c.dropTimer;
    }
}

TEST_F(GameTest, WaitingDropShowsItsMarkerUntilItIsLetGo) {
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    BlockManagerUpdate(m);
    BlockManagerUpdate(m);
    GAME_OBJECT* block = ObjectRefGet(d.dropBlocks[0]);
    ASSERT_NE(block, nullptr);
    const COLOR4 marker = {1, 1, 1, 0.5f};
    RenderRecordStart();
    BlockManagerDraw(m);
    RenderRecordStop();
    EXPECT_EQ(SpritesColoured(marker), 1);
    // The drop start sets this to 1 while the block waits. Clearing it stands for the moment of
    // release, after which the marker must be gone.
    block->invulnerableFrames = 0;
    RenderRecordStart();
    BlockManagerDraw(m);
    RenderRecordStop();
    EXPECT_EQ(SpritesColoured(marker), 0);
}

TEST_F(GameTest, GroupLinksAreDrawnFromBothEndsAndBlink) {
    const int32_t m = ManagerSpawn();
    BLOCK_MANAGER_DATA& d = ManagerData(m);
    // An L: every member touches the other two, so three links, each drawn as two halves and two diamonds.
    BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, 0, 384);
    BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, 0, 288);
    BlockPlace(GAME_OBJECT_TYPE_BLOCK_RED, 96, 384);
    NeighboursScanAll();
    BlockConnectStep(d);
    // The two frames fall in the two halves of the blink: 100 % 4 is 0 and expects alpha 0.9, 102
    // % 4 is 2 and expects 0.4.
    for (uint32_t frame : {100u, 102u}) {
        frame_counter = frame;
        const COLOR4 link = {2, 2, 2, frame % 4 < 2 ? 0.9f : 0.4f};
        RenderRecordStart();
        BlockManagerDraw(m);
        RenderRecordStop();
        const int32_t withGroup = SpritesColoured(link);
        // Drawing again with an empty group gives the number of sprites that share the link colour
        // for other reasons. The difference is the links alone: three links of four sprites, 12.
        for (int32_t& member : d.group) member = -1;
        RenderRecordStart();
        BlockManagerDraw(m);
        RenderRecordStop();
        EXPECT_EQ(withGroup - SpritesColoured(link), 12) << frame;
        BlockConnectStep(d);  // already vanishing: finds nothing
        // The group was emptied for the second drawing and is put back for the next frame. The
        // manager has slot 0, so the three blocks are 1 to 3.
        for (int32_t k = 0; k < 3; ++k) d.group[k] = k + 1;
    }
}

// ---- The player cursor

class PlayerTest : public GameTest {
protected:
    int32_t player = -1;
    // The base set-up has to come first, as it rebuilds the pool the player is spawned into. If
    // the assertion fails, the test body is skipped and never uses the index -1.
    void SetUp() override {
        GameTest::SetUp();
        PlayerSpawn();
        ASSERT_NE(player_slots[0].object, nullptr);
        player = static_cast<int32_t>(player_slots[0].object - game_objects);
    }
    GAME_OBJECT& P() { return game_objects[player]; }
};

TEST_F(PlayerTest, AttackAtMostOncePerTwentyOnePasses) {
    input_mode = false;
    std::vector<int32_t> attackPasses;
    for (int32_t pass = 0; pass < 64; ++pass) {
        // A counter of 1 is a new press and -1 a release, so even passes press and odd ones let
        // go.
        key_counters[INPUT_KEY_SPACE] = (pass % 2 == 0) ? 1 : -1;  // a fresh press every other pass
        const int32_t before = player_slots[0].attackCooldown;
        PlayerUpdate(player);
        // A cooldown of 20 that was 0 before marks the pass of an attack. The first is at pass 0.
        // At pass 20 the cooldown goes from 1 to 0 and that press is lost, pass 21 has no press,
        // so the next attacks come at 22 and 44: three within 64 passes.
        if (player_slots[0].attackCooldown == 20 && before == 0) attackPasses.push_back(pass);
    }
    ASSERT_EQ(attackPasses.size(), 3u);
    for (size_t i = 1; i < attackPasses.size(); ++i) EXPECT_GE(attackPasses[i] - attackPasses[i - 1], 21);
    EXPECT_EQ(player_slots[0].attackCooldownTotal, 20);
}

TEST_F(PlayerTest, PressWhileCooldownIsOneIsLost) {
    input_mode = false;
    player_slots[0].attackCooldown = 1;
    key_counters[INPUT_KEY_SPACE] = 1;
    // The update counts the cooldown down to 0 but still ignores the press of the same pass, and
    // does not save it for the next one.
    PlayerUpdate(player);
    EXPECT_EQ(player_slots[0].attackCooldown, 0);
    key_counters[INPUT_KEY_SPACE] = 2;  // still held: no new press
    PlayerUpdate(player);
    EXPECT_EQ(player_slots[0].attackCooldown, 0);
    key_counters[INPUT_KEY_SPACE] = 1;
    PlayerUpdate(player);
    EXPECT_EQ(player_slots[0].attackCooldown, 20);
    // One sound in all: the press that was lost made none.
    EXPECT_EQ(SoundRequestCount(sound_ids[SOUND_ID_VANISH]), 1);
    // The ring attack sits on the cursor.
    bool attackFound = false;
    for (const GAME_OBJECT& object : game_objects) {
        if (object.active && object.type == GAME_OBJECT_TYPE_PLAYER_ATTACK) {
            attackFound = true;
            EXPECT_EQ(object.lifetime, 6);
            EXPECT_FLOAT_EQ(object.scale.x, 1.8f);
            EXPECT_FLOAT_EQ(object.pos.x, P().pos.x);
        }
    }
    EXPECT_TRUE(attackFound);
}

TEST_F(PlayerTest, SteeringStickBeatsButtonsAndMouseFollowsOnlyInMouseMode) {
    struct Case {
        const char* name;
        bool mouseMode;
        int16_t stickX, stickY;
        bool keyA, keyD, padUp;
        float velocityX, velocityY;
    };
    // Full deflection and a held button both give 4.8. The vertical axis turns over on the way:
    // stick up is positive, but up the screen is negative y. Opposite keys add up to nothing.
    const Case cases[] = {
        {"stick right beats A held", false, 32767, 0, true, false, false, 4.8f, 0.0f},
        {"stick up moves up the screen", false, 0, 32767, false, false, false, 0.0f, -4.8f},
        {"A and D cancel", false, 0, 0, true, true, false, 0.0f, 0.0f},
        {"pad up", false, 0, 0, false, false, true, 0.0f, -4.8f},
        {"buttons in mouse mode", true, 0, 0, false, true, false, 4.8f, 0.0f},
    };
    for (const Case& c : cases) {
        P().velocity = {0, 0};
        P().pos = {100, -40, 0};
        input_mode = c.mouseMode;
        pad_state.thumbLX = c.stickX;
        pad_state.thumbLY = c.stickY;
        // 3 stands for a key held for some time, so steering must react to holding and not just to
        // a new press.
        key_counters[INPUT_KEY_A] = c.keyA ? 3 : 0;
        key_counters[INPUT_KEY_D] = c.keyD ? 3 : 0;
        pad_counters[INPUT_PAD_UP] = c.padUp ? 3 : 0;
        // The mouse is put in the corner of the window, far from the cursor. If the cursor
        // followed it while buttons steer in mouse mode, the x checked below would leave 100.
        mouse_snapshot.x = 0;
        mouse_snapshot.y = 0;
        PlayerUpdate(player);
        EXPECT_NEAR(P().velocity.x, c.velocityX, 1e-4f) << c.name;
        EXPECT_NEAR(P().velocity.y, c.velocityY, 1e-4f) << c.name;
        EXPECT_FLOAT_EQ(P().pos.x, 100.0f) << c.name;
    }
}

TEST_F(PlayerTest, MouseAtWindowCentrePullsTowardsWorldOrigin) {
    struct Case {
        bool mouseMode;
        float zoom;
        int32_t mouseX, mouseY;
        float x, y;
    };
    // Each update covers a quarter of the way to the mouse. The window centre is the world origin,
    // so 100 becomes 75 and -40 becomes -30. At zoom 2 the right edge lies at 480, which gives 100
    // + 380 * 0.25 = 195.
    const Case cases[] = {
        {true, 1.0f, 672, 378, 75.0f, -30.0f},
        {false, 1.0f, 672, 378, 100.0f, -40.0f},  // keyboard mode: the cursor stays put
        // The right edge of the window at zoom 2 is world x 480.
        {true, 2.0f, 1344, 378, 100.0f + (480.0f - 100.0f) * 0.25f, -30.0f},
    };
    for (const Case& c : cases) {
        input_mode = c.mouseMode;
        camera.zoom = c.zoom;
        P().pos = {100, -40, 0};
        P().velocity = {0, 0};
        mouse_snapshot.x = c.mouseX;
        mouse_snapshot.y = c.mouseY;
        PlayerUpdate(player);
        EXPECT_NEAR(P().pos.x, c.x, 1e-3f);
        EXPECT_NEAR(P().pos.y, c.y, 1e-3f);
        // Following the mouse moves the position directly and leaves the velocity at 0.
        EXPECT_FLOAT_EQ(P().velocity.x, 0.0f);
    }
}

TEST_F(PlayerTest, OffScreenCursorIsPulledBackTowardsTheCamera) {
    camera.x = 0;
    camera.y = 0;
    // Far outside the view one call brings the cursor 100 closer. At x 100 it is inside and must
    // not be moved.
    P().pos = {2400, 0, 0};
    PlayerEveryPass(player);
    EXPECT_FLOAT_EQ(P().pos.x, 2300.0f);
    P().pos = {100, 0, 0};
    PlayerEveryPass(player);
    EXPECT_FLOAT_EQ(P().pos.x, 100.0f);
}

TEST_F(PlayerTest, DefeatEndsTheRunAndStopsSteering) {
    PlayerDefeated(player);
    EXPECT_EQ(pending_scene, SCENE_ID_RESULT);
    EXPECT_EQ(pending_scene_updates, 0);
    EXPECT_EQ(object_update_delay, 90);
    EXPECT_EQ(P().defenceClass, DEFENCE_CLASS_IMMUNE);
    EXPECT_TRUE(camera.focusOn);
    EXPECT_EQ(camera.focusObject, player);

    // Set by hand, as no object pass runs here to do it. With it set, a held key and a fresh
    // attack press must both be ignored.
    P().deathHandled = true;
    input_mode = false;
    key_counters[INPUT_KEY_D] = 3;
    key_counters[INPUT_KEY_SPACE] = 1;
    PlayerUpdate(player);
    EXPECT_FLOAT_EQ(P().velocity.x, 0.0f);
    EXPECT_EQ(player_slots[0].attackCooldown, 0);
}

// ---- Set-up and tear-down

TEST_F(GameTest, SetUpTwiceGivesAFreshWellManagerAndPlayer) {
    // The second round shows that a new game starts clean after a tear-down: it must pass the very
    // same checks.
    for (int32_t round = 0; round < 2; ++round) {
        GameSetUp();
        int32_t cells = 0;
        for (const MAP_CELL& cell : map_cells) cells += cell.state != 0;
        EXPECT_EQ(cells, 82);
        // Destroyed records stay taken for two passes, so the second game sits higher in the pool.
        int32_t managers = 0, players = 0, lowestManager = -1;
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
            const GAME_OBJECT& object = game_objects[i];
            // A destroyed record still counts as active while its release delay runs, so what is
            // left of the first game has to be passed over in the second round.
            if (!object.active || object.releaseDelay > 0) continue;
            if (object.type == GAME_OBJECT_TYPE_BLOCK_MANAGER) {
                ++managers;
                if (lowestManager < 0) lowestManager = i;
            }
            players += object.type == GAME_OBJECT_TYPE_PLAYER;
        }
        EXPECT_EQ(managers, 1);
        EXPECT_EQ(players, 1);
        // The player is spawned right after the manager and takes the next slot, also when the
        // whole game sits higher in the pool.
        EXPECT_EQ(player_slots[0].object - game_objects, lowestManager + 1);
        EXPECT_EQ(player_slots[1].object, nullptr);
        EXPECT_FLOAT_EQ(camera.x, 0.0f);
        EXPECT_FLOAT_EQ(camera.y, 32.0f);
        EXPECT_FLOAT_EQ(camera.zoom, 1.05f);
        EXPECT_FALSE(game_paused);
        EXPECT_EQ(bgm_sound, sound_ids[SOUND_ID_BGM0]);
        BLOCK_MANAGER_STATE state = {};
        // Returns true only while a manager is there to read from, so it serves below to show that
        // the manager is gone.
        EXPECT_TRUE(BlockManagerStateGet(state));
        EXPECT_EQ(state.dropNumber, 0);
        EXPECT_FALSE(state.gameOver);

        GameTearDown();
        cells = 0;
        for (const MAP_CELL& cell : map_cells) cells += cell.state != 0;
        EXPECT_EQ(cells, 0);
        for (const GAME_OBJECT& object : game_objects) {
            EXPECT_TRUE(!object.active || object.releaseDelay > 0);
        }
        // Only one release step runs before the next round, one short of the two that free a
        // record. The second set-up therefore meets slots that are still taken.
        ObjectReleaseStep();
        EXPECT_FALSE(BlockManagerStateGet(state));
    }
}

}  // namespace
