// Cost of one object update pass over a crowded well and over a typical game's pool.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/app.h"
#include "objects/gameObject.h"
#include "puzzle/block.h"
#include "puzzle/wellGeometry.h"
#include "scenes/scenes.h"

namespace {

GAME_OBJECT pool_snapshot[GAME_OBJECT_COUNT];

// The well: a floor row and two side walls of 96-pixel cells, as the shipped map lays them out.
void WellBuild() {
    std::memset(static_cast<void*>(map_cells), 0, sizeof(map_cells));
    int n = 0;
    for (int c = -1; c <= WELL_COLUMNS; ++c) {
        MAP_CELL& cell = map_cells[n++];
        cell.state = 1;
        cell.pos = {WellColumnX(c), WELL_FLOOR_Y};
        cell.size = {WELL_CELL, WELL_CELL};
    }
    for (int r = 1; r <= 11; ++r) {
        for (int side = 0; side < 2; ++side) {
            MAP_CELL& cell = map_cells[n++];
            cell.state = 1;
            cell.pos = {WellColumnX(side == 0 ? -1 : WELL_COLUMNS), WELL_FLOOR_Y - r * WELL_CELL};
            cell.size = {WELL_CELL, WELL_CELL};
        }
    }
}

GAME_OBJECT& Slot(int index) {
    GAME_OBJECT& object = game_objects[index];
    GameObjectReset(object);
    object.active = true;
    object.alwaysUpdate = true;
    object.parentIndex = -1;
    return object;
}

// A block with the puzzle's physics but none of its callbacks: the pass itself is measured.
void BlockPlace(int index, int column, float y, bool settled) {
    GAME_OBJECT& block = Slot(index);
    block.type = GAME_OBJECT_TYPE_BLOCK_RED + index % 5;
    block.solid = block.collidesWithObjects = block.connectable = true;
    block.hittable = true;
    block.hitRadius = 43;
    block.size = {86, 86};
    block.friction = 0.02f;
    block.knockFriction = 0.0025f;
    block.pos = {WellColumnX(column), y, 0};
    block.prevPos = block.pos;
    block.landed = settled;
    block.team = settled ? 4 : 3;
    block.gravity = settled ? 0.1f : 0.4f;
    block.maxFallSpeed = settled ? 10 : 14;
}

// Settled rows stacked flush from the floor, falling blocks in the columns above them, the rest
// non-solid objects (the manager, the cursor, effects).
void PoolBuild(int settledRows, int falling, int others) {
    for (GAME_OBJECT& object : game_objects) GameObjectReset(object);
    int index = 0;
    Slot(index++).ignoresCells = true;  // the block manager sits in record 0
    for (int row = 0; row < settledRows; ++row) {
        for (int column = 0; column < WELL_COLUMNS && index < GAME_OBJECT_COUNT; ++column) {
            BlockPlace(index++, column, WELL_FLOOR_LINE_Y - 44 - row * 86.0f, true);
        }
    }
    const float stackTop = WELL_FLOOR_LINE_Y - settledRows * 86.0f;
    for (int k = 0; k < falling && index < GAME_OBJECT_COUNT; ++k) {
        BlockPlace(index++, k % WELL_COLUMNS, stackTop - 300 - (k / WELL_COLUMNS) * 120.0f, false);
    }
    for (int k = 0; k < others && index < GAME_OBJECT_COUNT; ++k) {
        GAME_OBJECT& effect = Slot(index++);
        effect.ignoresCells = true;
        effect.pos = {static_cast<float>(k * 7 % 800 - 400), static_cast<float>(k * 13 % 600 - 300), 0};
        effect.lifetime = 1000000;
    }
    std::memcpy(static_cast<void*>(pool_snapshot), game_objects, sizeof(game_objects));
}

void SceneReady() {
    std::memset(static_cast<void*>(&camera), 0, sizeof(camera));
    camera.zoom = camera.scaleX = camera.scaleY = 1;
    DamageRateTableBuild();
    WellBuild();
}

// Every pass starts from the same pool, so the falling blocks are still falling when measured. The
// copy bypasses the broad phase's hooks, so it is brought up to date outside the timing, as the
// game's own writes would have kept it.
void PassRun(benchmark::State& state, bool allPairs) {
    broad_phase_all_pairs = allPairs;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(static_cast<void*>(game_objects), pool_snapshot, sizeof(game_objects));
        BroadPhaseSync();
        state.ResumeTiming();
        ObjectUpdatePass();
        benchmark::ClobberMemory();
    }
    broad_phase_all_pairs = false;
}

void FullPoolBuild() {
    SceneReady();
    PoolBuild(70, 300, 23);  // 1 + 700 + 300 + 23 = 1024 records
}

void TypicalPoolBuild() {
    SceneReady();
    PoolBuild(6, 30, 9);  // 1 + 60 + 30 + 9 = 100 records
}

void BM_UpdatePassFullPool(benchmark::State& state) {
    FullPoolBuild();
    PassRun(state, false);
}
BENCHMARK(BM_UpdatePassFullPool)->Unit(benchmark::kMillisecond);

// The same pool through the all-pairs loops, every record and cell a candidate.
void BM_UpdatePassFullPoolReference(benchmark::State& state) {
    FullPoolBuild();
    PassRun(state, true);
}
BENCHMARK(BM_UpdatePassFullPoolReference)->Unit(benchmark::kMillisecond);

void BM_UpdatePassTypicalPool(benchmark::State& state) {
    TypicalPoolBuild();
    PassRun(state, false);
}
BENCHMARK(BM_UpdatePassTypicalPool)->Unit(benchmark::kMicrosecond);

void BM_UpdatePassTypicalPoolReference(benchmark::State& state) {
    TypicalPoolBuild();
    PassRun(state, true);
}
BENCHMARK(BM_UpdatePassTypicalPoolReference)->Unit(benchmark::kMicrosecond);

}  // namespace
