// Puzzle board: board cells and maps, blocks and special blocks, the block manager, connect and
// vanish, effect behaviour, game set-up and tear-down.
#pragma once

#include <cstdint>

#include "objects/gameObject.h"
#include "puzzle/gameMapGeneral.h"

// The board cells, the block manager's and blocks' callbacks and the neighbour scan are declared in
// objects/gameObject.h, whose update pass and templates use them.

extern MAP_CELL map_cell_presets[BLOCK_TYPE_MAX];

// Board cells and maps.
void MapCellReset(MAP_CELL& cell);
void MapCellPresetsBuild();
void GameMapPlace();
void MapCellDraw(const MAP_CELL& cell);
void MapCellsClear();  // every cell's state to 0
void MapCellsRemoveBelow(float y);  // frees every cell whose centre lies below y (the floor at game over)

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

// ---- The block manager's own record, its steps and the connect rule.

// A reference to a pool record that outlives a frame: index plus the spawn stamp it had.
struct OBJECT_REF {
    int32_t index;  // -1: empty
    int32_t stamp;
};

constexpr int BLOCK_GROUP_COUNT = 16;
constexpr int BLOCK_NEXT_MAX = 3;    // a NEXT list holds one to three blocks
constexpr int BLOCK_WALL_MAX = 30;   // the largest level event throws in 30 walls
constexpr int BLOCK_DROP_TIME = 1200;

// The lists live inside the record (sized for their largest use), so making a list allocates nothing;
// a list exists while its count is above 0.
struct BLOCK_MANAGER_DATA {
    int32_t group[BLOCK_GROUP_COUNT];
    OBJECT_REF nextBlocks[BLOCK_NEXT_MAX];
    int32_t nextCount;
    OBJECT_REF dropBlocks[BLOCK_NEXT_MAX];
    int32_t dropCount;
    OBJECT_REF wallBlocks[BLOCK_WALL_MAX];
    int32_t wallCount;
    int32_t lastType;
    int32_t dropNumber;
    int32_t dropTimer;
    int32_t level;
    bool gameOver;
};

// The record of the live manager, or nullptr when there is none.
BLOCK_MANAGER_DATA* BlockManagerDataGet();
// The record a reference names while that object is still the one referred to, else nullptr.
GAME_OBJECT* ObjectRefGet(const OBJECT_REF& ref);
// The pieces of BlockManagerUpdate, in the order it runs them after the vanish step.
void BlockManagerNextListMake(BLOCK_MANAGER_DATA& d);
void BlockManagerDropStart(BLOCK_MANAGER_DATA& d);
void BlockManagerLevelEvent(BLOCK_MANAGER_DATA& d, int32_t n);
void BlockManagerGameOver(BLOCK_MANAGER_DATA& d);

// The result of one walk over touching blocks.
struct CHAIN_RESULT {
    bool found;
    int32_t count;
    int32_t members[BLOCK_GROUP_COUNT];
};

void ChainCollect(CHAIN_RESULT& result, GAME_OBJECT& block);
// Vanish step: breaks every vanishing block and awards the score for them.
void BlockVanishStep();
// Connect step: marks every group of three or more, freezes the world and records the last group.
void BlockConnectStep(BLOCK_MANAGER_DATA& d);
// The links between the members of the last group, drawn while the world is frozen on it.
void BlockGroupLinksDraw(const BLOCK_MANAGER_DATA& d);
// The score of one vanish step: count blocks whose summed size excess is bonus.
int32_t BlockVanishScore(int32_t count, float bonus);

// ---- Block and effect behaviour: the steps the shared callbacks run.

// The outline colour of a block look at the given unfrozen age (rainbow super block, pulsing bomb).
COLOR4 BlockOutlineColor(int32_t visualId, int32_t activeAge);
// Wall crush: breaks every non-wall block the wall rests on; true when it broke something.
bool WallCrush(int32_t index);
// Bomb arming on its first touch-down: the world freezes for 30 frames.
void BombArm(int32_t index);
// The bomb's explosion after the freeze: the explosion object, its effects, the bomb destroyed.
void BombExplode(int32_t index);
// Effect halves of the shared callbacks (type 14).
void EffectHide(int32_t index);
void EffectDress(int32_t index);
void EffectAnimate(int32_t index);
