// Map records: the cell and object placements a generated map hands to the game and the editor.
#pragma once

#include <cstdint>
// The generated map sources include only this header and use malloc and std::string.
#include <cstdlib>
#include <string>

// The board cell kinds in value order: name, the texture of its preset and the cell of that texture's
// 6 x 6 atlas it shows. The numbered kinds are cells of the grey atlas; the two general kinds use the
// well's own atlas.
#define BLOCK_TYPE_TABLE(X)                  \
    X(VOID, TEXTURE_ID_GRAY, 0)              \
    X(01, TEXTURE_ID_GRAY, 0)                \
    X(02, TEXTURE_ID_GRAY, 1)                \
    X(03, TEXTURE_ID_GRAY, 2)                \
    X(04, TEXTURE_ID_GRAY, 3)                \
    X(05, TEXTURE_ID_GRAY, 4)                \
    X(06, TEXTURE_ID_GRAY, 5)                \
    X(07, TEXTURE_ID_GRAY, 6)                \
    X(08, TEXTURE_ID_GRAY, 7)                \
    X(09, TEXTURE_ID_GRAY, 8)                \
    X(GENERAL_0, TEXTURE_ID_BLOCK_GENERAL, 0) \
    X(GENERAL_1, TEXTURE_ID_BLOCK_GENERAL, 1)

#define BLOCK_TYPE_ENUMERATOR(name, ...) BLOCK_TYPE_##name,
enum BLOCK_TYPE : int32_t {
    BLOCK_TYPE_TABLE(BLOCK_TYPE_ENUMERATOR)
    BLOCK_TYPE_MAX,
};
#undef BLOCK_TYPE_ENUMERATOR
static_assert(BLOCK_TYPE_VOID == 0 && BLOCK_TYPE_09 == 9 && BLOCK_TYPE_GENERAL_1 == 11 && BLOCK_TYPE_MAX == 12,
              "the map sources name the cell kinds by these values");

struct GAME_MAP_OBJ_DAT {
    int32_t x;
    int32_t y;
    int32_t obj;
};

struct GAME_MAP_BLOCK_DAT {
    int32_t x;
    int32_t y;
    int32_t block;
};

struct GAME_MAP_OBJ_LIST_DAT {
    int32_t count;
    GAME_MAP_OBJ_DAT* objects;
};

struct GAME_MAP_BLOCK_LIST_DAT {
    int32_t count;
    GAME_MAP_BLOCK_DAT* blocks;
};

// Both lists are malloc'ed by GameMapDataLoad and freed by the caller.
struct GAME_MAP {
    GAME_MAP_OBJ_LIST_DAT objDat;
    GAME_MAP_BLOCK_LIST_DAT blockDat;
};
