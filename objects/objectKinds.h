// The object kinds: one row per kind, from which the type and look enumerations, the looks, the block
// templates, the NEXT list's colours, the outline colours and the editor's names are all made.
#pragma once

#include <cstdint>

#include "render/render.h"

// How a block's outline colour changes with its unfrozen age.
enum BLOCK_OUTLINE : int32_t {
    BLOCK_OUTLINE_STILL = 0,    // the row's colour
    BLOCK_OUTLINE_RAINBOW = 1,  // the three channels a third of a turn apart (super block)
    BLOCK_OUTLINE_PULSE = 2,    // grey pulsing between black and bright (bomb)
};

// The block kinds in type order, types 5 ... 12 and looks 3 ... 10. Columns:
//   name, texture, outline width, outline (kind; r, g, b of a still one), dealt as a colour of the
//   NEXT list, connectable, wildcard (joins any group), explodes on landing, width, height.
// A new kind appends a row here and its picture in the texture table.
#define BLOCK_KIND_TABLE(X)                                                                                         \
    X(RED, TEXTURE_ID_BLOCK_RED, 6, BLOCK_OUTLINE_STILL, 2.0f, 0.0f, 0.0f, true, true, false, false, 86, 86)          \
    X(YELLOW, TEXTURE_ID_BLOCK_YELLOW, 6, BLOCK_OUTLINE_STILL, 2.0f, 2.0f, 0.0f, true, true, false, false, 86, 86)    \
    X(GREEN, TEXTURE_ID_BLOCK_GREEN, 6, BLOCK_OUTLINE_STILL, 0.0f, 2.0f, 0.0f, true, true, false, false, 86, 86)      \
    X(BLUE, TEXTURE_ID_BLOCK_BLUE, 6, BLOCK_OUTLINE_STILL, 0.0f, 0.0f, 2.0f, true, true, false, false, 86, 86)        \
    X(PURPLE, TEXTURE_ID_BLOCK_PURPLE, 6, BLOCK_OUTLINE_STILL, 2.0f, 0.0f, 2.0f, true, true, false, false, 86, 86)    \
    X(WALL, TEXTURE_ID_BLOCK_WALL, 3, BLOCK_OUTLINE_STILL, 0.8f, 0.8f, 0.8f, false, false, false, false, 94, 96)      \
    X(SUPER, TEXTURE_ID_BLOCK_SUPER, 6, BLOCK_OUTLINE_RAINBOW, 0.0f, 0.0f, 0.0f, false, true, true, false, 86, 86)    \
    X(BOMB, TEXTURE_ID_BLOCK_BOMB, 6, BLOCK_OUTLINE_PULSE, 0.0f, 0.0f, 0.0f, false, false, false, true, 86, 86)

// The object types in value order; BLOCK(...) takes the rows of BLOCK_KIND_TABLE.
#define GAME_OBJECT_TYPE_TABLE(X, BLOCK) \
    X(VOID)                              \
    X(PLAYER)                            \
    X(PLAYER_ATTACK)                     \
    X(TEST)                              \
    X(BLOCK_MANAGER)                     \
    BLOCK_KIND_TABLE(BLOCK)              \
    X(BLOCK_EXPL)                        \
    X(EFFECT)

#define GAME_OBJECT_TYPE_ENUMERATOR(name) GAME_OBJECT_TYPE_##name,
#define GAME_OBJECT_TYPE_BLOCK_ENUMERATOR(name, ...) GAME_OBJECT_TYPE_BLOCK_##name,
enum GAME_OBJECT_TYPE : int32_t {
    GAME_OBJECT_TYPE_TABLE(GAME_OBJECT_TYPE_ENUMERATOR, GAME_OBJECT_TYPE_BLOCK_ENUMERATOR)
    GAME_OBJECT_TYPE_MAX,
};
#undef GAME_OBJECT_TYPE_ENUMERATOR
#undef GAME_OBJECT_TYPE_BLOCK_ENUMERATOR

// The values the map sources and the rules name stay where they are.
static_assert(GAME_OBJECT_TYPE_PLAYER == 1 && GAME_OBJECT_TYPE_BLOCK_MANAGER == 4, "type values are fixed");
static_assert(GAME_OBJECT_TYPE_BLOCK_RED == 5 && GAME_OBJECT_TYPE_BLOCK_PURPLE == 9, "type values are fixed");
static_assert(GAME_OBJECT_TYPE_BLOCK_WALL == 10 && GAME_OBJECT_TYPE_BLOCK_BOMB == 12, "type values are fixed");
static_assert(GAME_OBJECT_TYPE_BLOCK_EXPL == 13 && GAME_OBJECT_TYPE_MAX == 15, "type values are fixed");

// The looks of object_visuals: each type's default picture, then the effects' pictures. Columns:
//   name, outline width, texture, width, height, rotation; BLOCK(...) takes the rows of BLOCK_KIND_TABLE,
//   whose looks are 96 x 96 and unturned.
#define OBJECT_LOOK_TABLE(X, BLOCK)                        \
    X(VOID, 6, TEXTURE_ID_GRAY, 1, 1, 0)                   \
    X(CURSOR, 0, TEXTURE_ID_CURSOR, 100, 100, 0)           \
    X(DUMMY, 12, TEXTURE_ID_GRAY, 80, 80, 45)              \
    BLOCK_KIND_TABLE(BLOCK)                                \
    X(FLASH_RING, 0, TEXTURE_ID_FLASH_RING, 96, 96, 0)     \
    X(FLASH_GENERAL, 0, TEXTURE_ID_FLASH_GENERAL, 3, 120, 0) \
    X(TWINKLE, 0, TEXTURE_ID_TWINKLE, 200, 200, 0)         \
    X(SPARK, 0, TEXTURE_ID_SPARK, 200, 200, 0)

#define OBJECT_LOOK_ENUMERATOR(name, ...) OBJECT_LOOK_##name,
#define OBJECT_LOOK_BLOCK_ENUMERATOR(name, ...) OBJECT_LOOK_BLOCK_##name,
enum OBJECT_LOOK : int32_t {
    OBJECT_LOOK_TABLE(OBJECT_LOOK_ENUMERATOR, OBJECT_LOOK_BLOCK_ENUMERATOR)
    OBJECT_LOOK_MAX,
};
#undef OBJECT_LOOK_ENUMERATOR
#undef OBJECT_LOOK_BLOCK_ENUMERATOR

// A block's look follows its type: BlockLook(type) for types 5 ... 12.
#define BLOCK_KIND_ONE(...) +1
constexpr int32_t BLOCK_KIND_COUNT = 0 BLOCK_KIND_TABLE(BLOCK_KIND_ONE);
#undef BLOCK_KIND_ONE
static_assert(GAME_OBJECT_TYPE_BLOCK_EXPL - GAME_OBJECT_TYPE_BLOCK_RED == BLOCK_KIND_COUNT, "one type per block kind");
static_assert(OBJECT_LOOK_FLASH_RING - OBJECT_LOOK_BLOCK_RED == BLOCK_KIND_COUNT, "one look per block kind");
constexpr int32_t BlockLook(int32_t type) { return OBJECT_LOOK_BLOCK_RED + (type - GAME_OBJECT_TYPE_BLOCK_RED); }

// One row of BLOCK_KIND_TABLE as data, in type order.
struct BLOCK_KIND {
    int32_t type;
    int32_t look;
    int32_t textureId;
    float outlineWidth;
    int32_t outline;
    COLOR4 outlineColor;
    bool dealt;
    bool connectable;
    bool wildcard;
    bool explodesOnLanding;
    FLOAT2 size;
};

#define BLOCK_KIND_ROW(name, texture, width, outline, r, g, b, dealt, connectable, wildcard, explodes, w, h) \
    {GAME_OBJECT_TYPE_BLOCK_##name, OBJECT_LOOK_BLOCK_##name, texture, width, outline, {r, g, b, 1.0f},        \
     dealt, connectable, wildcard, explodes, {w, h}},
constexpr BLOCK_KIND block_kinds[BLOCK_KIND_COUNT] = {BLOCK_KIND_TABLE(BLOCK_KIND_ROW)};
#undef BLOCK_KIND_ROW

// The colours a NEXT list deals from, in ascending type order.
constexpr int32_t BlockColourCount() {
    int32_t count = 0;
    for (const BLOCK_KIND& kind : block_kinds) count += kind.dealt ? 1 : 0;
    return count;
}
constexpr int32_t BLOCK_COLOUR_COUNT = BlockColourCount();
struct BLOCK_COLOUR_LIST {
    int32_t types[BLOCK_COLOUR_COUNT];
};
constexpr BLOCK_COLOUR_LIST BlockColoursMake() {
    BLOCK_COLOUR_LIST list = {};
    int32_t n = 0;
    for (const BLOCK_KIND& kind : block_kinds) {
        if (kind.dealt) list.types[n++] = kind.type;
    }
    return list;
}
constexpr BLOCK_COLOUR_LIST block_colours = BlockColoursMake();
static_assert(BLOCK_COLOUR_COUNT == 5 && block_colours.types[0] == GAME_OBJECT_TYPE_BLOCK_RED &&
                  block_colours.types[4] == GAME_OBJECT_TYPE_BLOCK_PURPLE,
              "the NEXT list deals the five colours red ... purple");
