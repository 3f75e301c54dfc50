// The well's geometry in world pixels (y grows downward): its grid, walls, floor and the lines the
// block manager drops, shows and judges by. The shipped map is laid out on the same grid.
#pragma once

#include <cstdint>

// One board cell's side, the step of the block grid and of the editor's snapping.
constexpr float WELL_CELL = 96.0f;
// Columns between the side walls; the well is centred on x = 0.
constexpr int32_t WELL_COLUMNS = 10;
constexpr float WELL_ORIGIN_X = 0.0f;
// The centre of a column, 0 the leftmost inside the walls; -1 and WELL_COLUMNS are the side walls.
constexpr float WellColumnX(int32_t column) {
    return WELL_ORIGIN_X + (static_cast<float>(column) - (WELL_COLUMNS - 1) * 0.5f) * WELL_CELL;
}
// The centre of the floor's row of cells.
constexpr float WELL_FLOOR_Y = 528.0f;
// Cells whose centre lies below this line (the floor's row) are removed at game over.
constexpr float WELL_FLOOR_LINE_Y = WELL_FLOOR_Y - WELL_CELL * 0.5f;

// A single block drops in the spawn column, the well's middle; a drop of two or three is spread over
// four cells, the first two cells left of the middle.
constexpr float WELL_SPAWN_X = WELL_ORIGIN_X;
constexpr float WELL_DROP_SPREAD = 4.0f * WELL_CELL;
constexpr float WELL_DROP_FIRST_X = WELL_SPAWN_X - 2.0f * WELL_CELL;
// A released block's top edge.
constexpr float WELL_RELEASE_Y = -576.0f;
// A settled colour or super block whose centre is above this line ends the run.
constexpr float WELL_OVERFLOW_Y = -480.0f;
// The bottom edge of a waiting drop's ghost, and the height of the notice marker over it.
constexpr float WELL_GHOST_BOTTOM_Y = -367.2f;
constexpr float WELL_GHOST_MARKER_Y = -354.0f;
// The centre height of the first row of thrown-in walls; later rows stack a cell higher each.
constexpr float WELL_WALL_ROW_Y = -672.0f;

// The NEXT column right of the well: its centre and where its entries sit, one below the other.
constexpr float WELL_NEXT_X = 735.36f;
constexpr float WELL_NEXT_TOP_Y = -194.4f;
constexpr float WELL_NEXT_STEP = 2.0f * WELL_CELL;

static_assert(WellColumnX(0) == -432.0f && WellColumnX(WELL_COLUMNS - 1) == 432.0f,
              "the shipped map's inner columns lie at -432 ... 432");
static_assert(WellColumnX(-1) == -528.0f && WellColumnX(WELL_COLUMNS) == 528.0f,
              "the shipped map's side walls lie at -528 and 528");
static_assert(WELL_FLOOR_LINE_Y == 480.0f, "the floor opens below y = 480");
static_assert(WELL_RELEASE_Y + WELL_CELL == WELL_OVERFLOW_Y, "the overflow line is one cell below the release line");
