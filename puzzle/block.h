// Puzzle board: board cells and maps, blocks and special blocks, the block manager, connect and
// vanish, effect behaviour, game set-up and tear-down.
#pragma once

#include <cstdint>

#include "objects/gameObject.h"
#include "puzzle/gameMapGeneral.h"

constexpr int MAP_CELL_COUNT = 1024;

struct MAP_CELL {
    uint8_t state;
    int32_t kind;
    FLOAT2 pos;
    FLOAT2 size;
    SPRITE_LAYER layer;
};

extern MAP_CELL map_cells[MAP_CELL_COUNT];
extern MAP_CELL map_cell_presets[BLOCK_TYPE_MAX];

// Board cells and maps.
void MapCellReset(MAP_CELL& cell);
void MapCellPresetsBuild();
void GameMapPlace();
void MapCellDraw(const MAP_CELL& cell);
void MapCellsClear();  // every cell's state to 0

// Game set-up and tear-down (entry and leave of the game scene).
void GameSetUp();
void GameTearDown();
void PlayerSpawn();

// Block manager (type 4).
struct BLOCK_MANAGER_STATE {
    int32_t level;
    int32_t dropNumber;
    int32_t dropTimer;
    bool gameOver;
};

// The live manager's state for the state snapshot; false when no manager is live.
bool BlockManagerStateGet(BLOCK_MANAGER_STATE& state);
void BlockManagerCreate(int32_t index);
void BlockManagerUpdate(int32_t index);
void BlockManagerDraw(int32_t index);

// Blocks (types 5 to 12) and effects (type 14) share these callbacks.
void BlockCreate(int32_t index);
void BlockFirstUpdate(int32_t index);
void BlockUpdate(int32_t index);
void BlockBreak(int32_t index);

// Connect and vanish.
void NeighbourScan(int32_t index);
