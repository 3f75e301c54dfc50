// Small value types shared by every subsystem: 2, 3 and 4 float vectors and the colour record.
#pragma once

#include <cstdint>

struct FLOAT2 {
    float x, y;
};

struct FLOAT3 {
    float x, y, z;
};

// Colours are r, g, b, a; values outside 0 ... 1 saturate when drawn.
struct COLOR4 {
    float r, g, b, a;
};

// The logical screen every position is given in (origin at its centre, y down).
constexpr int LOGICAL_SCREEN_WIDTH = 1920;
constexpr int LOGICAL_SCREEN_HEIGHT = 1080;

// The game's own factor from radians to degrees, a little above 180 / pi; effect angles depend on it.
constexpr double DEGREES_PER_RADIAN = 57.29746936176985;
