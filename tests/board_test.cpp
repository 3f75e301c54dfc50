// The board and its blocks: the well's cells, landing and thud, walls, bombs, attacks and effects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "audio/audio.h"
#include "data/gameMap_dataFile.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"
#include "render/render.h"
#include "scenes/scenes.h"
#include "tests/testSupport.h"

namespace {

// Distinct sound ids, so a test can tell which sound a request was for.
constexpr int32_t SOUND_DOSUN = 101;
constexpr int32_t SOUND_BLOCKBREAK = 102;
constexpr int32_t SOUND_SWITCH = 105;

// Where a red block (86 high) and a wall (96 high) rest on the floor row, whose top is at 480.
constexpr float RED_REST_Y = 436.0f;
// Both heights are the floor's top less half the block's height less one unit of clearance: 480 -
// 43 - 1 = 436 for the red block and 480 - 48 - 1 = 431 for the wall.
constexpr float WALL_REST_Y = 431.0f;

// The tests drive the game's own global tables (object pool, board cells, sound requests, camera,
// frame counter) rather than copies, so SetUp has to bring that state back to a known start.
// Helpers hand out pool indices, not pointers; a test reads the record through game_objects[index]
// after the passes it wants.
class Board : public ::testing::Test {
protected:
    void SetUp() override {
        // Texture records with distinct slots stand in for the loaded table.
        for (int32_t id = 0; id < TEXTURE_ID_MAX; ++id) {
            TEXTURE_RECORD& record = texture_records[id];
            record = TEXTURE_RECORD{};
            record.loaded = 1;
            std::snprintf(record.path, sizeof record.path, "%s", texture_paths[id]);
            // The slot is computed from the id, so a test can name the texture it expects and
            // compare slots without any image being loaded.
            record.slot = 100 + id;
            record.altSlot = 200 + id;
        }
        // Ids not set below stay 0, so a request for another sound can't be counted as one of the
        // three the tests look for.
        for (int32_t& id : sound_ids) id = 0;
        sound_ids[SOUND_ID_DOSUN] = SOUND_DOSUN;
        sound_ids[SOUND_ID_BLOCKBREAK] = SOUND_BLOCKBREAK;
        sound_ids[SOUND_ID_SWITCH_DEFAULT] = SOUND_SWITCH;
        // Requests pile up during a test, as nothing here takes them out again. SoundCount
        // therefore gives the total since SetUp, which is how a test can demand exactly one thud
        // after 200 passes.
        for (SOUND_REQUEST& request : sound_requests) request = SOUND_REQUEST{};

        frame_counter = 0;
        object_update_delay = 0;
        // The rebuild comes after the texture records are filled: the tests expect the cell
        // presets and object looks to carry the slots set above.
        WorldRebuild();
    }

    void TearDown() override {
        // The pool is global and outlives the fixture object, so objects left by one test are
        // destroyed here, whichever records they ended up in.
        for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) GameObjectDestroy(i);
    }

    // Record 0 holds an object for the whole test, as the block manager does in a game: effects made
    // by EffectSpawn have record 0 as their parent.
    static void AnchorSpawn() {
        // This must be the first spawn of a test, as only then does the anchor get record 0. It is
        // hidden, ignores the cells and updates always, so it takes no part in what the test
        // measures.
        GAME_OBJECT anchor = game_object_templates[GAME_OBJECT_TYPE_VOID];
        anchor.alwaysUpdate = true;
        anchor.ignoresCells = true;
        anchor.visual.hidden = true;
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on with
        // the failure recorded.
        ASSERT_EQ(GameObjectSpawn(anchor), &game_objects[0]);
    }

    // Copies the type's template, so settings not passed in keep the template's values. Returns
    // the pool index, or -1 when the pool is full; callers that go on to index game_objects rely
    // on there being room.
    static int32_t BlockSpawn(int32_t type, float x, float y, float gravity, float maxFallSpeed) {
        GAME_OBJECT prepared = game_object_templates[type];
        prepared.pos = {x, y, 0.0f};
        prepared.gravity = gravity;
        prepared.maxFallSpeed = maxFallSpeed;
        GAME_OBJECT* block = GameObjectSpawn(prepared);
        return block == nullptr ? -1 : static_cast<int32_t>(block - game_objects);
    }

    // A block already lying in the stack, with the settled physics.
    static int32_t LandedBlockSpawn(int32_t type, float x, float y) {
        // Gravity 0.1 and a fall limit of 10 are the values a dropped block is expected to have
        // once it has landed. Setting the flag and the team by hand lets a test build a stack
        // without waiting for falls.
        const int32_t index = BlockSpawn(type, x, y, 0.1f, 10.0f);
        if (index >= 0) {
            game_objects[index].landed = true;
            game_objects[index].team = GAME_OBJECT_TEAM_LANDED_BLOCK;
        }
        return index;
    }

    // The counter goes up after the pass, so the first pass of a test runs at frame 0, which
    // matters for anything timed by frame_counter. This loop does not look at object_update_delay;
    // a test that wants the hold to be over clears it itself.
    static void Passes(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            ObjectUpdatePass();
            ++frame_counter;
        }
    }

    // A block's identity across passes: its record is handed to effects once it is released.
    struct Ref {
        int32_t index;
        // The stamp tells two objects apart that use the same record one after the other; the
        // index alone would make a new effect look like the old block.
        int32_t stamp;
    };
    // Take the Ref while the object still lives, since it copies the stamp the record has now. A
    // Ref made at the moment of the check matches its own stamp, so Alive then only tells whether
    // the record is active and not being released.
    static Ref RefOf(int32_t index) { return Ref{index, game_objects[index].spawnStamp}; }

    // True while the record still holds that object and it has not been destroyed.
    static bool Alive(Ref ref) {
        // A destroyed object keeps its record for a short while with releaseDelay above 0. It is
        // still active then, so the active flag alone would count it as living.
        const GAME_OBJECT& o = game_objects[ref.index];
        return o.active && o.releaseDelay == 0 && o.spawnStamp == ref.stamp;
    }

    // Blocks on a board cell stay one unit clear of it and settle within that unit under gravity.
    static void ExpectRestingAt(float y, float restY) {
        // For a red block the range is 436 to 437: 436 is one unit clear of the floor, and at 437
        // its lower edge is flush with the floor's top at 480. The extra 0.001 allows for float
        // rounding.
        EXPECT_GE(y, restY - 1e-3f);
        EXPECT_LE(y, restY + 1.0f + 1e-3f);
    }

    // With the default -1 the kind is ignored and objects of the type are counted whatever their
    // effectKind. Objects already destroyed but not yet released are left out, so the count drops
    // in the pass that destroys them.
    static int32_t Count(int32_t type, int32_t effectKind = -1) {
        int32_t n = 0;
        for (const GAME_OBJECT& o : game_objects) {
            if (!o.active || o.releaseDelay != 0 || o.type != type) continue;
            if (effectKind >= 0 && o.effectKind != effectKind) continue;
            ++n;
        }
        return n;
    }

    static int32_t SoundCount(int32_t id) {
        int32_t n = 0;
        for (const SOUND_REQUEST& request : sound_requests) {
            if (request.pending && request.soundId == id) ++n;
        }
        return n;
    }

    static int32_t CellsInUse() {
        int32_t n = 0;
        // Only state 1 counts as in use, which is also the mark the tests write by hand to block
        // an entry.
        for (const MAP_CELL& cell : map_cells) n += cell.state == 1 ? 1 : 0;
        return n;
    }
};

// ---- Map data and board cells

TEST_F(Board, MapDataLoadOfAnUnknownIdIsEmpty) {
    // The ids lie on both sides of the valid range: -1 is just below it and 1 equals
    // GAME_MAP_DATA_ID_MAX, the first value past the single map. Counts of 0 with null pointers
    // let a caller loop over the result and free it as usual.
    for (int32_t id : {-1, 1, 7, 1000}) {
        GAME_MAP map = GameMapDataLoad(static_cast<GAME_MAP_DATA_ID>(id));
        EXPECT_EQ(map.blockDat.count, 0) << id;
        EXPECT_EQ(map.objDat.count, 0) << id;
        EXPECT_EQ(map.blockDat.blocks, nullptr) << id;
        EXPECT_EQ(map.objDat.objects, nullptr) << id;
    }
    EXPECT_EQ(GAME_MAP_DATA_ID_MAX, 1);
    EXPECT_EQ(GameMapDataGetIdSring(GAME_MAP_DATA_ID_PAZZLE_MAP), "PAZZLE_MAP");
}

TEST_F(Board, ShippedMapIsTheTenWideWell) {
    GAME_MAP map = GameMapDataLoad(GAME_MAP_DATA_ID_PAZZLE_MAP);
    // The 82 placements are 12 for the floor, 12 for the lid and 58 for the sides. A side runs
    // from y -2256 to 432 in steps of 96, which is 29 blocks, and there are two sides.
    ASSERT_EQ(map.blockDat.count, 82);
    ASSERT_NE(map.blockDat.blocks, nullptr);
    EXPECT_EQ(map.objDat.count, 0);

    // Every placement matches one of the well's rows or columns and its kind.
    int32_t floor = 0, lid = 0, sides = 0;
    for (int32_t i = 0; i < map.blockDat.count; ++i) {
        const GAME_MAP_BLOCK_DAT& b = map.blockDat.blocks[i];
        // Left at -1, the value for a placement that fits no row or column of the well, so the
        // comparison below fails for a stray block.
        int32_t expected = -1;
        // The rows are tested before the columns because the corners, at x -528 and 528, belong to
        // both. The other order would count them as sides.
        if (b.y == 528) {
            ++floor;
            const bool general0 = b.x == -528 || b.x == -240 || b.x == 240 || b.x == 528;
            expected = general0 ? BLOCK_TYPE_GENERAL_0 : BLOCK_TYPE_GENERAL_1;
        } else if (b.y == -2352) {
            ++lid;
            expected = BLOCK_TYPE_GENERAL_0;
        } else if (b.x == -528 || b.x == 528) {
            ++sides;
            // Going down a side, three runs of four blocks use the second kind: -816 to -528, -336
            // to -48 and 144 to 432. The rows between and above them use the first.
            const bool general1 = (b.y >= -816 && b.y <= -528) || (b.y >= -336 && b.y <= -48) || (b.y >= 144 && b.y <= 432);
            expected = general1 ? BLOCK_TYPE_GENERAL_1 : BLOCK_TYPE_GENERAL_0;
            EXPECT_GE(b.y, -2256);
            EXPECT_LE(b.y, 432);
        }
        EXPECT_EQ(b.block, expected) << "placement " << i << " at " << b.x << ", " << b.y;
        // Centres lie at odd multiples of 48. For x = -528 the sum is -480, five whole cells, so
        // the remainder is 0 for negative places too.
        EXPECT_EQ((b.x + 48) % 96, 0);
        EXPECT_EQ((b.y + 48) % 96, 0);
        if (b.y == 528 || b.y == -2352) {
            EXPECT_TRUE(b.x >= -528 && b.x <= 528);
        }
    }
    EXPECT_EQ(floor, 12);
    EXPECT_EQ(lid, 12);
    EXPECT_EQ(sides, 58);
    // The loaded arrays belong to the caller. The object list is empty here, and free accepts a
    // null pointer.
    free(map.blockDat.blocks);
    free(map.objDat.objects);
}

// The named geometry is the shipped map's: its side walls stand in the columns either side of the
// inner ones, and its floor row and only that row lies below the floor line.
TEST_F(Board, WellGeometryIsTheShippedMapsGrid) {
    GAME_MAP map = GameMapDataLoad(GAME_MAP_DATA_ID_PAZZLE_MAP);
    ASSERT_NE(map.blockDat.blocks, nullptr);
    int32_t floorCells = 0, leftWall = 0, rightWall = 0, inside = 0;
    for (int32_t i = 0; i < map.blockDat.count; ++i) {
        const GAME_MAP_BLOCK_DAT& b = map.blockDat.blocks[i];
        const float x = static_cast<float>(b.x), y = static_cast<float>(b.y);
        // The mark for no column is -2 because -1 is a real result, the left wall's column.
        int32_t column = -2;
        for (int32_t c = -1; c <= WELL_COLUMNS; ++c) {
            // An exact float comparison works here as long as both sides are whole numbers of map
            // units; a grid off by a fraction would be reported as a miss.
            if (WellColumnX(c) == x) column = c;
        }
        EXPECT_NE(column, -2) << "placement " << i << " at x " << b.x << " is off the grid";
        // The floor is sorted out first, since its two end blocks stand in the wall columns and
        // would otherwise be counted as walls.
        if (y > WELL_FLOOR_LINE_Y) {
            EXPECT_EQ(y, WELL_FLOOR_Y);
            ++floorCells;
        } else if (column == -1) {
            ++leftWall;
        } else if (column == WELL_COLUMNS) {
            ++rightWall;
        } else {
            ++inside;  // the lid
        }
    }
    EXPECT_EQ(floorCells, WELL_COLUMNS + 2);
    // The lid's end blocks fall in the wall columns as well, so both counts are 30: 29 side blocks
    // and one corner. That leaves the ten inner blocks of the lid for the last count.
    EXPECT_EQ(leftWall, rightWall);
    EXPECT_EQ(inside, WELL_COLUMNS);
    free(map.blockDat.blocks);
    free(map.objDat.objects);
}

TEST_F(Board, MapPlacePuts82CellsIntoTheFirstEntriesAndAddsMoreOnASecondCall) {
    GameMapPlace();
    EXPECT_EQ(CellsInUse(), 82);
    // The free entries are taken from the front without gaps: 0 to 81 are in use and 82 is the
    // first one left free.
    for (int32_t i = 0; i < 82; ++i) EXPECT_EQ(map_cells[i].state, 1) << i;
    EXPECT_EQ(map_cells[82].state, 0);

    int32_t floorCells = 0;
    for (int32_t i = 0; i < 82; ++i) {
        const MAP_CELL& cell = map_cells[i];
        EXPECT_EQ(cell.size.x, 96.0f);
        EXPECT_EQ(cell.size.y, 96.0f);
        if (cell.pos.y == 528.0f) ++floorCells;
        // A placed cell is its kind's preset moved to its place.
        MAP_CELL expected = map_cell_presets[cell.kind];
        EXPECT_EQ(cell.layer.texture.slot, expected.layer.texture.slot);
        EXPECT_EQ(cell.layer.frame, expected.layer.frame);
    }
    EXPECT_EQ(floorCells, 12);

    // Placing doesn't clear what is there, so a second call adds another 82 cells, 164 in all.
    // Whoever starts a new game has to clear the board first.
    GameMapPlace();
    EXPECT_EQ(CellsInUse(), 164);

    // Clearing the board frees every cell, so the next game's well takes entries 0 ... 81 again.
    MapCellsClear();
    EXPECT_EQ(CellsInUse(), 0);
    GameMapPlace();
    EXPECT_EQ(CellsInUse(), 82);
    EXPECT_EQ(map_cells[81].state, 1);
}

TEST_F(Board, MapPlaceDropsCellsThatDoNotFit) {
    // Only the last ten entries are left free for 82 cells, so ten find a place and the other 72
    // are dropped. The count must end at the table's size.
    for (int32_t i = 0; i < MAP_CELL_COUNT - 10; ++i) map_cells[i].state = 1;
    GameMapPlace();
    EXPECT_EQ(CellsInUse(), MAP_CELL_COUNT);
}

TEST_F(Board, CellPresetsUseTheirAtlasCell) {
    struct Case {
        int32_t kind;
        TEXTURE_ID texture;
        uint32_t frame;
    };
    // For the numbered kinds the atlas frame is one less than the number in the name: 05 uses
    // frame 4 and 09 uses frame 8. The void kind shares frame 0 with 01.
    const Case cases[] = {
        {BLOCK_TYPE_VOID, TEXTURE_ID_GRAY, 0},          {BLOCK_TYPE_01, TEXTURE_ID_GRAY, 0},
        {BLOCK_TYPE_05, TEXTURE_ID_GRAY, 4},            {BLOCK_TYPE_09, TEXTURE_ID_GRAY, 8},
        {BLOCK_TYPE_GENERAL_0, TEXTURE_ID_BLOCK_GENERAL, 0}, {BLOCK_TYPE_GENERAL_1, TEXTURE_ID_BLOCK_GENERAL, 1},
    };
    EXPECT_STREQ(texture_paths[TEXTURE_ID_BLOCK_GENERAL], "rom:/texture/block/general.tga");
    for (const Case& c : cases) {
        const MAP_CELL& preset = map_cell_presets[c.kind];
        EXPECT_EQ(preset.state, 1) << c.kind;
        EXPECT_EQ(preset.kind, c.kind);
        EXPECT_EQ(preset.layer.texture.slot, texture_records[c.texture].slot) << c.kind;
        EXPECT_EQ(preset.layer.frame, c.frame) << c.kind;
        EXPECT_EQ(preset.layer.columns, 6u);
        EXPECT_EQ(preset.layer.rows, 6u);
        EXPECT_TRUE(preset.layer.enabled);
        EXPECT_FALSE(preset.layer.hidden);
        EXPECT_EQ(preset.layer.size.x, 96.0f);
        EXPECT_EQ(preset.layer.size.y, 96.0f);
        EXPECT_EQ(preset.layer.color.r, 1.0f);
    }
}

TEST_F(Board, CellDrawPulsesInStepWithoutChangingTheCell) {
    MAP_CELL a = map_cell_presets[BLOCK_TYPE_08];  // atlas cell 7: column 1, row 1
    a.pos = {-528.0f, 432.0f};
    MAP_CELL b = map_cell_presets[BLOCK_TYPE_GENERAL_0];
    b.pos = {48.0f, 528.0f};
    MAP_CELL hidden = a;
    // A copy of the first cell that differs only in the hidden flag. Three draws must therefore
    // give two recorded sprites.
    hidden.layer.hidden = true;

    frame_counter = 0;  // sin 0: the pulse adds exactly 1
    RenderRecordStart();
    MapCellDraw(a);
    MapCellDraw(b);
    MapCellDraw(hidden);
    RenderRecordStop();
    ASSERT_EQ(RenderRecordedCount(), 2);
    const RECORDED_SPRITE* first = RenderRecorded(0);
    EXPECT_EQ(first->textureSlot, texture_records[TEXTURE_ID_GRAY].slot);
    // Frame 7 in a sheet six cells wide is column 7 % 6 = 1 and row 7 / 6 = 1, so both offsets are
    // one sixth of the texture.
    EXPECT_FLOAT_EQ(first->uvOffset.x, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(first->uvOffset.y, 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(first->uvScale.x, 1.0f / 6.0f);
    // The cell's own red of 1 plus the pulse of 1 gives 2. Alpha takes no part in the pulse and
    // stays 1.
    EXPECT_FLOAT_EQ(first->color.r, 2.0f);
    EXPECT_FLOAT_EQ(first->color.a, 1.0f);
    EXPECT_EQ(RenderRecorded(1)->textureSlot, texture_records[TEXTURE_ID_BLOCK_GENERAL].slot);
    EXPECT_FLOAT_EQ(RenderRecorded(1)->color.g, 2.0f);
    // The pulse goes into the drawn sprite only. If it were added to the cell itself, the board
    // would grow brighter with every frame.
    EXPECT_EQ(a.layer.color.r, 1.0f);

    // Later frames give every cell the same brightness, between 0.5 and 1.5 above its colour.
    for (uint32_t frame : {63u, 188u, 1000u}) {
        frame_counter = frame;
        RenderRecordStart();
        MapCellDraw(a);
        MapCellDraw(b);
        RenderRecordStop();
        // A new recording starts empty, so the count is 2 again and index 0 is this frame's first
        // cell.
        ASSERT_EQ(RenderRecordedCount(), 2);
        EXPECT_FLOAT_EQ(RenderRecorded(0)->color.r, RenderRecorded(1)->color.r) << frame;
        EXPECT_GE(RenderRecorded(0)->color.r, 1.5f - 1e-5f);
        EXPECT_LE(RenderRecorded(0)->color.r, 2.5f + 1e-5f);
    }
}

// ---- Landing

TEST_F(Board, DroppedBlockRestsOnTheFloorAndThuds) {
    AnchorSpawn();
    GameMapPlace();
    // At x = 0 the block straddles two floor cells, with centres at -48 and 48, and must come to
    // rest on both without being pushed sideways.
    const int32_t b = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, 0.0f, -400.0f, 0.5f, 20.0f);
    ASSERT_GE(b, 0);
    Passes(200);
    const GAME_OBJECT& block = game_objects[b];
    EXPECT_EQ(block.pos.x, 0.0f);
    ExpectRestingAt(block.pos.y, RED_REST_Y);
    EXPECT_TRUE(block.landed);
    EXPECT_EQ(block.team, GAME_OBJECT_TEAM_LANDED_BLOCK);
    EXPECT_FLOAT_EQ(block.gravity, 0.1f);
    EXPECT_FLOAT_EQ(block.maxFallSpeed, 10.0f);
    // The count starts afresh at touchdown. If the 800 or so units of the drop stayed in it, the
    // next small settling move would thud again.
    EXPECT_LT(block.fallDistance, 1.0f);
    EXPECT_EQ(SoundCount(SOUND_DOSUN), 1);
    EXPECT_EQ(camera.shakeDuration, 15);
}

TEST_F(Board, ThudOnlyAfterAFallOfMoreThan144) {
    struct Case {
        float fallDistance;
        bool thud;
    };
    const Case cases[] = {{0.0f, false}, {144.0f, false}, {144.5f, true}, {1000.0f, true}};
    for (const Case& c : cases) {
        // The cases share one test body, so the world is set up again for each. Without that the
        // anchor would not get record 0 and the sounds of earlier cases would still be counted.
        SetUp();
        AnchorSpawn();
        GameMapPlace();
        // Spawned resting on the floor, it touches down in its first pass.
        const int32_t b = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, 0.0f, RED_REST_Y, 1.0f, 10.0f);
        // Pretends that the block has already fallen this far, so the limit can be tested without
        // a real drop. Exactly 144 stays silent, while 144.5 thuds.
        game_objects[b].fallDistance = c.fallDistance;
        game_objects[b].scale = {1.5f, 0.5f};
        // With a vertical scale of 0.5 the block is 43 high, and half of that is 86 * 0.25 = 21.5.
        // Its resting centre is 480 - 21.5 - 1 = 457.5, not the 436 of an unscaled block.
        game_objects[b].pos.y = 480.0f - 86.0f * 0.25f - 1.0f;
        Passes(1);
        EXPECT_TRUE(game_objects[b].landed) << c.fallDistance;
        EXPECT_EQ(SoundCount(SOUND_DOSUN), c.thud ? 1 : 0) << c.fallDistance;
        EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_FLASH_WARM), c.thud ? 1 : 0) << c.fallDistance;
        if (!c.thud) continue;
        // The flash sits on the middle of the block's bottom edge, flattened to its shape.
        for (const GAME_OBJECT& o : game_objects) {
            if (!o.active || o.type != GAME_OBJECT_TYPE_EFFECT) continue;
            const GAME_OBJECT& block = game_objects[b];
            // Half the squashed height is 21.5, so the flash lies that far below the block's
            // centre. Its scale follows the block's: 2.4 * 1.5 = 3.6 wide and 0.8 * 0.5 = 0.4
            // high.
            EXPECT_FLOAT_EQ(o.pos.y, block.pos.y + 86.0f * 0.5f * 0.5f);
            EXPECT_FLOAT_EQ(o.scale.x, 2.4f * 1.5f);
            EXPECT_FLOAT_EQ(o.scale.y, 0.8f * 0.5f);
            EXPECT_EQ(o.lifetimeTotal, 16);
        }
        EXPECT_EQ(camera.shakeDuration, 15);
        EXPECT_FLOAT_EQ(camera.shakeMagnitude, 4.0f);
    }
}

TEST_F(Board, FallingBlockCountsItsFallUntilItLands) {
    AnchorSpawn();
    GameMapPlace();
    // It starts at y = 0, so its height doubles as the distance fallen. At no more than 6 units a
    // pass it covers at most 60 in ten passes and is still far above the floor.
    const int32_t b = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_BLUE, 0.0f, 0.0f, 1.0f, 6.0f);
    Passes(10);
    const GAME_OBJECT& block = game_objects[b];
    EXPECT_FALSE(block.landed);
    EXPECT_EQ(block.airFrames, 10);
    EXPECT_FLOAT_EQ(block.fallDistance, block.pos.y);
    EXPECT_EQ(block.team, GAME_OBJECT_TEAM_FALLING_BLOCK);
}

TEST_F(Board, OutlineColourTellsTheBlockKindsApart) {
    struct Case {
        int32_t type;
        int32_t age;
        COLOR4 colour;
    };
    // The super block's channels are sines shifted by about a third of a turn, raised by 1. At age
    // 0 that gives 1 for red, about 1.87 for green and about 0.13 for blue.
    const float rainbowG = std::sin(2.09433f) + 1.0f;
    const float rainbowB = std::sin(4.18867f) + 1.0f;
    const Case cases[] = {
        {GAME_OBJECT_TYPE_BLOCK_RED, 0, {2, 0, 0, 1}},
        {GAME_OBJECT_TYPE_BLOCK_YELLOW, 5, {2, 2, 0, 1}},
        {GAME_OBJECT_TYPE_BLOCK_GREEN, 0, {0, 2, 0, 1}},
        {GAME_OBJECT_TYPE_BLOCK_BLUE, 0, {0, 0, 2, 1}},
        {GAME_OBJECT_TYPE_BLOCK_PURPLE, 0, {2, 0, 2, 1}},
        {GAME_OBJECT_TYPE_BLOCK_WALL, 77, {0.8f, 0.8f, 0.8f, 1}},
        {GAME_OBJECT_TYPE_BLOCK_SUPER, 0, {1, rainbowG, rainbowB, 1}},
        {GAME_OBJECT_TYPE_BLOCK_BOMB, 0, {1, 1, 1, 1}},
        // Near the top of the bomb's pulse.
        {GAME_OBJECT_TYPE_BLOCK_BOMB, 19, {std::sin(19.0f / 12.0f) + 1, std::sin(19.0f / 12.0f) + 1,
                                            std::sin(19.0f / 12.0f) + 1, 1}},
    };
    AnchorSpawn();
    for (const Case& c : cases) {
        const int32_t b = BlockSpawn(c.type, 0.0f, 0.0f, 0.0f, 0.0f);
        // The age is set by hand and BlockUpdate is called directly, so the colour is worked out
        // for this very age. A whole pass would also run the other steps of the object update.
        game_objects[b].activeAge = c.age;
        BlockUpdate(b);
        const COLOR4 got = game_objects[b].visual.outlineColor;
        EXPECT_FLOAT_EQ(got.r, c.colour.r) << c.type;
        EXPECT_FLOAT_EQ(got.g, c.colour.g) << c.type;
        EXPECT_FLOAT_EQ(got.b, c.colour.b) << c.type;
        EXPECT_FLOAT_EQ(got.a, c.colour.a) << c.type;
        GameObjectDestroy(b);
    }
    // Type 0 is no block: it gets an alpha of 0, so no outline shows.
    const COLOR4 none = BlockOutlineColor(0, 0);
    EXPECT_EQ(none.a, 0.0f);
}

TEST_F(Board, BreakPlaysItsSoundFlashesAndDestroysTheBlockOnce) {
    AnchorSpawn();
    const int32_t b = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_GREEN, 100.0f, 50.0f, 0.0f, 0.0f);
    game_objects[b].scale = {2.0f, 1.0f};
    // Frozen by a hit: the break still comes in the same pass.
    game_objects[b].freezeTimer = 5;
    // Zero hit points are what makes the update break the block; nothing else in this test asks
    // for it.
    game_objects[b].hp = 0;
    Passes(1);
    // Destroying sets releaseDelay to 2 and leaves the record readable, so the tests use this
    // value to tell that an object went in the pass just run.
    EXPECT_EQ(game_objects[b].releaseDelay, 2);
    EXPECT_EQ(SoundCount(SOUND_BLOCKBREAK), 1);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_FLASH_WARM), 2);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_TWINKLE), 1);
    float rotations = 0.0f;
    for (const GAME_OBJECT& o : game_objects) {
        if (!o.active || o.type != GAME_OBJECT_TYPE_EFFECT) continue;
        EXPECT_EQ(o.pos.x, 100.0f);
        EXPECT_EQ(o.pos.y, 50.0f);
        if (o.effectKind == EFFECT_KIND_FLASH_WARM) {
            // Absolute values are summed, so the check holds whichever of the two flashes comes
            // first in the pool and whichever way they turn.
            rotations += std::fabs(o.rotation);
            EXPECT_EQ(o.lifetimeTotal, 24);
            EXPECT_FLOAT_EQ(o.scale.x, 8.0f);
        } else {
            EXPECT_EQ(o.lifetimeTotal, 16);
            EXPECT_FLOAT_EQ(o.scale.x, 2.4f);
        }
    }
    EXPECT_FLOAT_EQ(rotations, 90.0f);

    // Breaking it again only plays and flashes.
    BlockBreak(b);
    // The sound count rises to 2, but the release already under way is not started again, so the
    // delay stays where it was.
    EXPECT_EQ(SoundCount(SOUND_BLOCKBREAK), 2);
    EXPECT_EQ(game_objects[b].releaseDelay, 2);
}

// ---- Walls

TEST_F(Board, WallCrushesAColumnOfThreeAndEndsOnTheFloor) {
    AnchorSpawn();
    GameMapPlace();
    Ref column[3];
    // The centres are 436, 350 and 264, one block height of 86 apart, so the column touches
    // without overlapping. Refs are kept because a broken block's record may soon hold an effect.
    for (int32_t i = 0; i < 3; ++i) column[i] = RefOf(LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, 0.0f, RED_REST_Y - 86.0f * i));
    const int32_t wall = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_WALL, 0.0f, 100.0f, 0.1f, 10.0f);
    game_objects[wall].defenceClass = DEFENCE_CLASS_IMMUNE;

    int32_t brokenBeforeLanding = -1;
    for (int32_t pass = 0; pass < 600 && !game_objects[wall].landed; ++pass) {
        Passes(1);
        // The wall is not settled while it still has blocks beneath it.
        int32_t alive = 0;
        for (const Ref& c : column) alive += Alive(c) ? 1 : 0;
        // Overwritten in each pass, so after the loop it holds the number broken by the pass in
        // which the wall landed. It must be all three by then.
        brokenBeforeLanding = 3 - alive;
        if (alive > 0) {
            EXPECT_FALSE(game_objects[wall].landed);
        }
    }
    EXPECT_TRUE(game_objects[wall].landed);
    EXPECT_EQ(brokenBeforeLanding, 3);
    ExpectRestingAt(game_objects[wall].pos.y, WALL_REST_Y);
    EXPECT_EQ(SoundCount(SOUND_BLOCKBREAK), 3);
    EXPECT_TRUE(Alive(RefOf(wall)));
}

TEST_F(Board, WallLandingOnAWallSettlesAtOnce) {
    AnchorSpawn();
    GameMapPlace();
    const Ref lower = RefOf(LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_WALL, 0.0f, WALL_REST_Y));
    // The centres are 200 apart and a wall is 96 high, so there is a gap of 104 to fall through
    // before the two meet.
    const int32_t upper = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_WALL, 0.0f, WALL_REST_Y - 200.0f, 0.1f, 10.0f);
    int32_t touchdowns = 0;
    for (int32_t pass = 0; pass < 400 && !game_objects[upper].landed; ++pass) {
        Passes(1);
        // landedNow is nonzero only in a pass with a touchdown. A wall that bounced or kept
        // testing the one below would be counted more than once.
        touchdowns += game_objects[upper].landedNow != 0.0f ? 1 : 0;
    }
    EXPECT_TRUE(game_objects[upper].landed);
    EXPECT_EQ(touchdowns, 1);
    // Flush on the lower wall.
    EXPECT_FLOAT_EQ(game_objects[upper].pos.y, game_objects[lower.index].pos.y - 96.0f);
    EXPECT_TRUE(Alive(lower));
    // The lower wall keeps its full 100 hit points: walls crush other blocks but not each other.
    EXPECT_EQ(game_objects[lower.index].hp, 100);
}

TEST_F(Board, WallBreaksABombWithoutAnExplosion) {
    AnchorSpawn();
    GameMapPlace();
    // The bomb touches down in the first pass; the wall, a little above it, comes down on the now
    // landed bomb in the same pass.
    const int32_t bomb = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_BOMB, 0.0f, RED_REST_Y + 1.0f, 0.1f, 10.0f);
    const Ref bombRef = RefOf(bomb);
    // With the bomb at 436 its top is at 393, and the wall's lower edge starts at 344.5 + 48 =
    // 392.5. The half unit between them is less than the wall's first step at speed 1, so they
    // meet in this pass.
    const int32_t wall = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_WALL, 0.0f, RED_REST_Y - 43.0f - 48.0f - 0.5f, 0.1f, 10.0f);
    game_objects[wall].fallSpeed = 1.0f;
    Passes(1);
    ASSERT_TRUE(game_objects[bomb].landed);
    // The bomb's touchdown did start the hold of 30 frames. The wall then takes its hit points to
    // 0, and the break has to win over the explosion that would have followed.
    EXPECT_EQ(object_update_delay, 30);
    EXPECT_EQ(game_objects[bomb].hp, 0);
    EXPECT_FALSE(game_objects[wall].landed);

    for (int32_t pass = 0; pass < 200; ++pass) {
        // Looked at after every pass, because an explosion lives for only 6 passes and would be
        // long gone by the end of the loop.
        Passes(1);
        EXPECT_EQ(Count(GAME_OBJECT_TYPE_BLOCK_EXPL), 0);
        EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_RING_WARM), 0);
    }
    EXPECT_FALSE(Alive(bombRef));
    EXPECT_TRUE(game_objects[wall].landed);
    ExpectRestingAt(game_objects[wall].pos.y, WALL_REST_Y);
    EXPECT_EQ(SoundCount(SOUND_BLOCKBREAK), 1);
}

// ---- Bombs

TEST_F(Board, BombFreezesTheWorldThenExplodesAndBreaksLandedBlocks) {
    AnchorSpawn();
    GameMapPlace();
    const Ref left = RefOf(LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, -90.0f, RED_REST_Y));
    const Ref right = RefOf(LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_YELLOW, 90.0f, RED_REST_Y));
    const Ref far = RefOf(LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_GREEN, 400.0f, RED_REST_Y));
    const int32_t bomb = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_BOMB, 0.0f, 0.0f, 0.5f, 20.0f);

    int32_t pass = 0;
    // Stops in the very pass of the touchdown, so the hold is seen as it was set and the bomb has
    // not gone off yet.
    while (pass < 300 && !game_objects[bomb].landed) {
        Passes(1);
        ++pass;
    }
    ASSERT_TRUE(game_objects[bomb].landed);
    EXPECT_EQ(object_update_delay, 30);
    EXPECT_EQ(SoundCount(SOUND_SWITCH), 1);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_BLOCK_EXPL), 0);
    EXPECT_TRUE(Alive(RefOf(bomb)));

    // The frame driver holds every update for the 30 frames; the next pass sets the bomb off.
    object_update_delay = 0;
    Passes(1);
    // The bomb destroys itself in the pass that sets it off, while its explosion lives on as an
    // object of its own.
    EXPECT_EQ(game_objects[bomb].releaseDelay, 2);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_BLOCK_EXPL), 1);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_FLASH_WARM), 4 + 1);  // the explosion's four, the landing thud
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_RING_WARM), 3);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_TWINKLE), 1);
    // The explosion's shake replaces the weaker one of the landing thud, which has magnitude 4 and
    // duration 15.
    EXPECT_FLOAT_EQ(camera.shakeMagnitude, 16.0f);
    EXPECT_EQ(camera.shakeDuration, 35);
    for (const GAME_OBJECT& o : game_objects) {
        if (!o.active || o.type != GAME_OBJECT_TYPE_BLOCK_EXPL) continue;
        EXPECT_EQ(o.lifetimeTotal, 6);
        // The blast grows by 0.5 in a pass. Whether it already had an update in the pass that made
        // it depends on its place in the pool, so both 2.16 and 2.66 are accepted.
        EXPECT_FLOAT_EQ(o.scale.x, 2.16f + (o.activeAge > 0 ? 0.5f : 0.0f));
        EXPECT_EQ(o.pos.y, game_objects[bomb].pos.y);
    }

    // Ten passes outlast the blast's life of 6, so both neighbours 90 units away have been hit and
    // the blast itself is gone. The block 400 units away is out of reach.
    Passes(10);
    EXPECT_FALSE(Alive(left));
    EXPECT_FALSE(Alive(right));
    EXPECT_TRUE(Alive(far));
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_BLOCK_EXPL), 0);
}

TEST_F(Board, BombExplosionRingsStandAtThirdTurns) {
    AnchorSpawn();
    const int32_t bomb = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_BOMB, 10.0f, 20.0f, 0.0f, 0.0f);
    // Called directly, without a landing, so the pool holds only the explosion's own effects.
    BombExplode(bomb);
    float rotations[3];
    int32_t n = 0;
    for (const GAME_OBJECT& o : game_objects) {
        if (o.active && o.type == GAME_OBJECT_TYPE_EFFECT && o.effectKind == EFFECT_KIND_RING_WARM && n < 3) rotations[n++] = o.rotation;
    }
    // Checked before the array is read, since entries without a ring would be unset. The rings are
    // then found in pool order, which gives the turns in rising order.
    ASSERT_EQ(n, 3);
    EXPECT_FLOAT_EQ(rotations[0], 0.0f);
    EXPECT_NEAR(rotations[1], 120.0f, 1e-3);
    EXPECT_NEAR(rotations[2], 240.0f, 1e-3);
}

// ---- Attacks

TEST_F(Board, AttackPushesABlockAwayFromItsCentre) {
    // The push is 1200 divided by the distance, from 3 up to 12: 100 away gives 12, 200 gives 6
    // and 400 gives 3. An upward push is held to 6, so the block 100 above its attack gets -6
    // rather than -12.
    struct Case {
        FLOAT3 attackOffset;  // from the block
        int32_t damage;
        float vx, vy;
        bool stopsFall;
    };
    const Case cases[] = {
        {{0, -100, 0}, 1, 0, 12, true},     // above: pushed down at full strength
        {{0, 100, 0}, 1, 0, -6, true},      // below: lifted, but never faster than 6
        {{-400, 0, 0}, 1, 3, 0, true},      // far to the left: the weakest push, to the right
        {{200, 0, 0}, 1, -6, 0, true},      // 1200 / 200
        {{0, 0, 0}, 1, 0, 0, true},         // on the block's centre: no direction, only stopped
        {{0, 0, 50}, 1, 0, 0, true},        // only in depth
        {{0, -100, 0}, 0, 0, 0, false},     // an immune target is not pushed at all
    };
    for (const Case& c : cases) {
        GAME_OBJECT& target = game_objects[5];
        // Clears the velocity and hit points of the case before. The records are filled in
        // directly and no pass runs, so the values checked come from AttackHitGiven alone.
        GameObjectReset(target);
        target.active = true;
        target.solid = true;
        target.pos = {10.0f, 20.0f, 0.0f};
        target.fallSpeed = 7.0f;
        GAME_OBJECT& attack = game_objects[6];
        attack = game_object_templates[GAME_OBJECT_TYPE_PLAYER_ATTACK];
        attack.active = true;
        attack.pos = {10.0f + c.attackOffset.x, 20.0f + c.attackOffset.y, c.attackOffset.z};
        AttackHitGiven(6, GAME_OBJECT_DAMAGE_RESULT{6, 5, c.damage, 1.0f});
        // On the exact centre the distance in the plane is 0, and dividing by it would give a
        // velocity that isn't a number. Such a hit must only stop the fall.
        EXPECT_TRUE(std::isfinite(target.velocity.x) && std::isfinite(target.velocity.y));
        EXPECT_NEAR(target.velocity.x, c.vx, 1e-4) << c.attackOffset.x << "," << c.attackOffset.y;
        EXPECT_NEAR(target.velocity.y, c.vy, 1e-4) << c.attackOffset.x << "," << c.attackOffset.y;
        EXPECT_EQ(target.fallSpeed, c.stopsFall ? 0.0f : 7.0f);
        // The damage passed in isn't taken off here: AttackHitGiven deals with the push, and the
        // hit points stay at 1 even with a damage of 1.
        EXPECT_EQ(target.hp, 1);
    }
}

TEST_F(Board, ExplosionHitBreaksOnlySolidTargets) {
    GAME_OBJECT& block = game_objects[5];
    GameObjectReset(block);
    block.active = true;
    block.solid = true;
    block.hp = block.hpMax = 100;
    GAME_OBJECT& player = game_objects[7];
    GameObjectReset(player);
    player.active = true;
    player.hp = player.hpMax = 100;
    GAME_OBJECT& blast = game_objects[6];
    blast = game_object_templates[GAME_OBJECT_TYPE_BLOCK_EXPL];
    blast.active = true;
    blast.pos = {0.0f, -100.0f, 0.0f};

    // A blast sets a solid target's hit points to 0 whatever they were, and gives it no push. The
    // block then breaks in its next update.
    AttackHitGiven(6, GAME_OBJECT_DAMAGE_RESULT{6, 5, 100, 1.0f});
    EXPECT_EQ(block.hp, 0);
    EXPECT_EQ(block.velocity.y, 0.0f);
    // The player record isn't solid, so the same hit leaves its 100 hit points alone.
    AttackHitGiven(6, GAME_OBJECT_DAMAGE_RESULT{6, 7, 100, 1.0f});
    EXPECT_EQ(player.hp, 100);
    // The target indices just past either end of the pool name no object. There is no value to
    // compare; the calls only have to return.
    AttackHitGiven(6, GAME_OBJECT_DAMAGE_RESULT{6, GAME_OBJECT_COUNT, 100, 1.0f});
    AttackHitGiven(6, GAME_OBJECT_DAMAGE_RESULT{6, -1, 100, 1.0f});
}

TEST_F(Board, PlayerAttackCannotTouchALandedBlock) {
    AnchorSpawn();
    GameMapPlace();
    const int32_t falling = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, -200.0f, 0.0f, 0.0f, 0.0f);
    const int32_t landed = LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, 200.0f, RED_REST_Y);
    for (float x : {-200.0f, 200.0f}) {
        GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_PLAYER_ATTACK];
        // Both attacks start 100 above their block, so the two blocks differ in having landed and
        // not in how they are hit.
        prepared.pos = {x, x < 0 ? -100.0f : RED_REST_Y - 100.0f, 0.0f};
        prepared.lifetime = prepared.lifetimeTotal = 6;
        prepared.scale = {1.8f, 1.8f};
        ASSERT_NE(GameObjectSpawn(prepared), nullptr);
    }
    Passes(1);
    // One pass costs exactly one hit point, and the push is downwards because the attack is above
    // the block.
    EXPECT_EQ(game_objects[falling].hp, 99);
    EXPECT_GT(game_objects[falling].velocity.y, 0.0f);
    EXPECT_EQ(game_objects[landed].hp, 100);
}

TEST_F(Board, AttackGrowsAndFadesOverItsLife) {
    AnchorSpawn();
    GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_PLAYER_ATTACK];
    prepared.lifetime = prepared.lifetimeTotal = 6;
    prepared.scale = {1.8f, 1.8f};
    prepared.velocity = {0.0f, 0.0f};
    const int32_t a = static_cast<int32_t>(GameObjectSpawn(prepared) - game_objects);
    for (int32_t pass = 0; pass < 6; ++pass) {
        Passes(1);
        // The opacity is taken before the life is counted down: the first pass shows 6/6 and the
        // sixth 1/6, never 0. The scale has already grown by then, from 2.3 after the first pass
        // to 4.8 after the last.
        EXPECT_FLOAT_EQ(game_objects[a].visual.opacity, (6.0f - pass) / 6.0f) << pass;
        EXPECT_FLOAT_EQ(game_objects[a].scale.x, 1.8f + 0.5f * (pass + 1)) << pass;
        EXPECT_EQ(game_objects[a].visual.layers[0].rotation, 0.0f);
    }
    // The record is still readable after the sixth pass, in which the attack ends, so the checks
    // in the loop hold for that pass as well.
    EXPECT_EQ(game_objects[a].releaseDelay, 2);
}

TEST_F(Board, DummyTakesTheOriginOnceAndCannotBeDestroyed) {
    AnchorSpawn();
    int32_t dummies[2];
    for (int32_t i = 0; i < 2; ++i) {
        GAME_OBJECT prepared = game_object_templates[GAME_OBJECT_TYPE_TEST];
        prepared.pos = {96.0f * (i + 1), 48.0f, 0.0f};
        prepared.alwaysUpdate = true;
        dummies[i] = static_cast<int32_t>(GameObjectSpawn(prepared) - game_objects);
    }
    // dummy_placed is a global that SetUp doesn't reset, so an earlier test in the same run may
    // have used up the one placement. The position can be checked only if it was still unset here.
    const bool placedBefore = dummy_placed;
    game_objects[dummies[0]].hp = -5;
    Passes(2);
    if (!placedBefore) {
        EXPECT_EQ(game_objects[dummies[0]].pos.x, 0.0f);
        EXPECT_EQ(game_objects[dummies[0]].scale.x, 2.0f);
    }
    EXPECT_TRUE(dummy_placed);
    EXPECT_EQ(game_objects[dummies[1]].pos.x, 192.0f);
    EXPECT_EQ(game_objects[dummies[1]].scale.x, 1.0f);
    // Negative hit points are filled up to 1000 again rather than ending the object.
    EXPECT_EQ(game_objects[dummies[0]].hp, 1000);
    EXPECT_TRUE(Alive(RefOf(dummies[0])));
    EXPECT_FLOAT_EQ(game_objects[dummies[1]].rotation, -1.0f);
    EXPECT_FLOAT_EQ(game_objects[dummies[1]].visual.layers[1].rotation, object_visuals[OBJECT_LOOK_DUMMY].layers[1].rotation + 2.0f);
}

// ---- Effects

TEST_F(Board, FlashEffectGrowsFromNothingAndFades) {
    AnchorSpawn();
    GAME_OBJECT* flash = EffectSpawn(4);
    ASSERT_NE(flash, nullptr);
    const int32_t e = static_cast<int32_t>(flash - game_objects);
    flash->lifetime = flash->lifetimeTotal = 24;
    // Set on purpose to show that it gets lost: the first update dresses the effect and clears it.
    // The lifetime, in contrast, is the caller's to set and is kept.
    flash->size = {3.0f, 3.0f};  // the dress clears the caller's size
    EXPECT_TRUE(flash->visual.hidden);
    EXPECT_EQ(flash->effectKind, EFFECT_KIND_FLASH_WARM);

    Passes(1);
    const GAME_OBJECT& o = game_objects[e];
    EXPECT_FALSE(o.visual.hidden);
    EXPECT_EQ(o.visual.visualId, OBJECT_LOOK_FLASH_RING);
    EXPECT_EQ(o.visual.layers[0].texture.slot, texture_records[TEXTURE_ID_FLASH_RING_ENEM].slot);
    // In pass n of 24 the scale is (n - 1) / 24 and the opacity is 1 less that. The first pass
    // therefore shows scale 0 at full opacity, and the last shows 23/24 and 1/24.
    EXPECT_EQ(o.visual.visualScale.x, 0.0f);
    EXPECT_EQ(o.visual.visualScale.y, 0.0f);
    EXPECT_EQ(o.visual.opacity, 1.0f);
    // Together with the first pass this makes 23, so the effect has one pass left to live.
    Passes(22);
    EXPECT_TRUE(Alive(RefOf(e)));
    Passes(1);
    EXPECT_FLOAT_EQ(o.visual.visualScale.x, 23.0f / 24.0f);
    EXPECT_FLOAT_EQ(o.visual.opacity, 1.0f / 24.0f);
    EXPECT_EQ(o.releaseDelay, 2);
}

TEST_F(Board, EffectKindsDressTheirPicture) {
    struct Case {
        int32_t kind;
        int32_t look;
        int32_t layers;
        TEXTURE_ID lastLayerTexture;
    };
    const Case cases[] = {
        {EFFECT_KIND_FLASH, OBJECT_LOOK_FLASH_RING, 1, TEXTURE_ID_FLASH_RING},
        {EFFECT_KIND_RING, OBJECT_LOOK_FLASH_GENERAL, 7, TEXTURE_ID_FLASH_GENERAL},
        {EFFECT_KIND_CLOSING_RING, OBJECT_LOOK_FLASH_GENERAL, 3, TEXTURE_ID_FLASH_GENERAL},
        {EFFECT_KIND_FLASH_WARM, OBJECT_LOOK_FLASH_RING, 1, TEXTURE_ID_FLASH_RING_ENEM},
        {EFFECT_KIND_RING_WARM, OBJECT_LOOK_FLASH_GENERAL, 7, TEXTURE_ID_FLASH_GENERAL_ENEM},
        {EFFECT_KIND_CLOSING_RING_WARM, OBJECT_LOOK_FLASH_GENERAL, 3, TEXTURE_ID_FLASH_GENERAL_ENEM},
        {EFFECT_KIND_TWINKLE, OBJECT_LOOK_TWINKLE, 1, TEXTURE_ID_TWINKLE},
        {EFFECT_KIND_SPARK, OBJECT_LOOK_SPARK, 1, TEXTURE_ID_SPARK},
    };
    AnchorSpawn();
    // A frame other than 0 is needed for the last checks: at frame 0 a turn that depends on the
    // spawn frame would be 0 and prove nothing.
    frame_counter = 10;
    for (const Case& c : cases) {
        GAME_OBJECT* effect = EffectSpawn(c.kind);
        ASSERT_NE(effect, nullptr);
        const int32_t e = static_cast<int32_t>(effect - game_objects);
        // Only the first update is run, which is the step that gives the effect its picture and
        // shows it. No life passes, so the dress is seen unchanged.
        BlockFirstUpdate(e);
        const GAME_OBJECT_VISUAL& v = game_objects[e].visual;
        EXPECT_FALSE(v.hidden) << c.kind;
        EXPECT_EQ(v.visualId, c.look) << c.kind;
        int32_t enabled = 0;
        for (const SPRITE_LAYER& layer : v.layers) enabled += layer.enabled ? 1 : 0;
        EXPECT_EQ(enabled, c.layers) << c.kind;
        // The enabled layers come first, so the last of them is at the count less one. Checking
        // that one shows that the texture reached the whole row.
        EXPECT_EQ(v.layers[c.layers - 1].texture.slot, texture_records[c.lastLayerTexture].slot) << c.kind;
        GameObjectDestroy(e);
    }
    // Twinkles and sparks start turned by their spawn frame.
    GAME_OBJECT* twinkle = EffectSpawn(7);
    GAME_OBJECT* spark = EffectSpawn(8);
    BlockFirstUpdate(static_cast<int32_t>(twinkle - game_objects));
    BlockFirstUpdate(static_cast<int32_t>(spark - game_objects));
    // At spawn frame 10 the twinkle is turned by -3 degrees for each frame and the spark by 9,
    // which gives -30 and 90.
    EXPECT_EQ(twinkle->visual.layers[0].rotation, -30.0f);
    EXPECT_EQ(spark->visual.layers[0].rotation, 90.0f);
}

TEST_F(Board, RingEffectsWidenOrClose) {
    struct Case {
        int32_t kind;
        float firstRadius, lastRadius;
        float evenHeight, oddHeight;
    };
    // After 16 passes 15/16 of the way is done. The widening ring goes from 40 to 40 + 37.5 =
    // 77.5, and the closing one from 160 down to 160 / 16 = 10. The widening ring shortens only
    // its even layers, 120 to 72; the closing ring shortens both sorts to 78.
    const Case cases[] = {
        {2, 40.0f, 40.0f + 40.0f * 15.0f / 16.0f, 120.0f * 0.6f, 120.0f},
        {6, 160.0f, 10.0f, 120.0f * 0.65f, 120.0f * 0.65f},
    };
    AnchorSpawn();
    for (const Case& c : cases) {
        GAME_OBJECT* ring = EffectSpawn(c.kind);
        ASSERT_NE(ring, nullptr);
        const int32_t e = static_cast<int32_t>(ring - game_objects);
        ring->lifetime = ring->lifetimeTotal = 16;
        Passes(1);
        const GAME_OBJECT_VISUAL& v = game_objects[e].visual;
        const SPRITE_LAYER& first = v.layers[0];
        // The layers sit on a circle round the effect's centre, so the length of a layer's offset
        // is the ring's radius.
        EXPECT_NEAR(std::hypot(first.offset.x, first.offset.y), c.firstRadius, 1e-3) << c.kind;
        EXPECT_FLOAT_EQ(v.layers[0].size.y, c.evenHeight) << c.kind;
        EXPECT_FLOAT_EQ(v.layers[1].size.y, c.oddHeight) << c.kind;
        EXPECT_FLOAT_EQ(v.opacity, 1.0f);
        Passes(15);
        EXPECT_NEAR(std::hypot(v.layers[1].offset.x, v.layers[1].offset.y), c.lastRadius, 1e-3) << c.kind;
        // The heights shrink only on the first pass.
        EXPECT_FLOAT_EQ(v.layers[0].size.y, c.evenHeight) << c.kind;
        EXPECT_FLOAT_EQ(v.opacity, 1.0f / 16.0f);
        EXPECT_EQ(game_objects[e].releaseDelay, 2);
        // Lets the release delay of 2 run out, so the record is free before the next case.
        Passes(2);
    }
}

TEST_F(Board, EffectWithoutCallerSettingsLivesSixtyPasses) {
    AnchorSpawn();
    GAME_OBJECT* effect = EffectSpawn(7);
    ASSERT_NE(effect, nullptr);
    const int32_t e = static_cast<int32_t>(effect - game_objects);
    // Without settings from the caller the life is 60 passes: still there after 59, destroyed in
    // the sixtieth.
    Passes(59);
    EXPECT_TRUE(Alive(RefOf(e)));
    Passes(1);
    EXPECT_EQ(game_objects[e].releaseDelay, 2);
}

TEST_F(Board, MovingBlockLeavesAnAfterimageThatLeavesWithIt) {
    AnchorSpawn();
    // Shoved sideways in mid-air: a landing would stop it.
    const int32_t b = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_PURPLE, 0.0f, 0.0f, 0.0f, 0.0f);
    game_objects[b].velocity = {4.0f, 0.0f};
    // Without friction the speed stays at 4, so the block still counts as moving 30 passes later.
    game_objects[b].friction = 0.0f;
    Passes(1);
    ASSERT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_AFTERIMAGE), 1);
    const GAME_OBJECT* image = nullptr;
    for (const GAME_OBJECT& o : game_objects) {
        if (o.active && o.type == GAME_OBJECT_TYPE_EFFECT && o.effectKind == EFFECT_KIND_AFTERIMAGE) image = &o;
    }
    ASSERT_NE(image, nullptr);
    const int32_t imageIndex = static_cast<int32_t>(image - game_objects);
    EXPECT_EQ(image->drawOrder, 650);
    // The afterimage copies the block's look but has no outline, stands still in its animation and
    // is drawn at an opacity of 0.4.
    EXPECT_EQ(image->visual.visualId, game_objects[b].visual.visualId);
    EXPECT_EQ(image->visual.outlineWidth, 0.0f);
    EXPECT_TRUE(image->visual.animationStopped);
    EXPECT_FLOAT_EQ(image->visual.tint.a, 0.4f);
    EXPECT_EQ(image->visual.tint.r, 1.0f);
    EXPECT_EQ(image->lifetimeTotal, 90);
    // The parent is the moving block and not record 0, which is what lets the image go when the
    // block does.
    EXPECT_EQ(image->parentIndex, b);

    // One every 30 passes while it moves.
    Passes(29);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_AFTERIMAGE), 1);
    Passes(1);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_AFTERIMAGE), 2);

    GameObjectDestroy(b);
    // Two passes are far less than the images' life of 90, so they can only have gone because
    // their block did.
    Passes(2);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT, EFFECT_KIND_AFTERIMAGE), 0);
    EXPECT_NE(game_objects[imageIndex].releaseDelay, 0);
}

TEST_F(Board, SettledStackLeavesNoAfterimage) {
    AnchorSpawn();
    GameMapPlace();
    LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, 0.0f, RED_REST_Y);
    LandedBlockSpawn(GAME_OBJECT_TYPE_BLOCK_BLUE, 0.0f, RED_REST_Y - 86.0f);
    // The stack first sinks into the floor's one-unit clearance; after that nothing moves.
    Passes(20);
    // Afterimages from the short sinking may live for 90 passes and would spoil the count, so they
    // are removed before the quiet stretch starts.
    for (int32_t i = 0; i < GAME_OBJECT_COUNT; ++i) {
        if (game_objects[i].type == GAME_OBJECT_TYPE_EFFECT) GameObjectDestroy(i);
    }
    // Ninety passes cover three of the 30-pass intervals at which a moving block would leave an
    // image.
    Passes(90);
    EXPECT_EQ(Count(GAME_OBJECT_TYPE_EFFECT), 0);
}

TEST_F(Board, FullPoolDropsEffectsSilently) {
    AnchorSpawn();
    const int32_t b = BlockSpawn(GAME_OBJECT_TYPE_BLOCK_RED, 0.0f, 0.0f, 0.0f, 0.0f);
    GAME_OBJECT filler = game_object_templates[GAME_OBJECT_TYPE_VOID];
    while (GameObjectSpawn(filler) != nullptr) filler = game_object_templates[GAME_OBJECT_TYPE_VOID];
    // A full pool gives a null pointer, so code that sets up an effect after spawning it has to
    // check the result first.
    EXPECT_EQ(EffectSpawn(4), nullptr);
    EXPECT_EQ(AfterimageSpawn(game_objects[b], COLOR4{1, 1, 1, 0.4f}), nullptr);
    BlockBreak(b);
    BombExplode(b);
    // The effects are lost, but the block is destroyed all the same: the outcome of a break
    // doesn't depend on room for its flashes.
    EXPECT_EQ(game_objects[b].releaseDelay, 2);
}

}  // namespace
