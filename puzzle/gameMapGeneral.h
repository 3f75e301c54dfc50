// Map records: the cell and object placements a generated map hands to the game and the editor.
#pragma once

#include <cstdint>
// The generated map sources include only this header and use malloc and std::string.
#include <cstdlib>
#include <string>

enum BLOCK_TYPE : int32_t {
    BLOCK_TYPE_VOID = 0,
    BLOCK_TYPE_01,
    BLOCK_TYPE_02,
    BLOCK_TYPE_03,
    BLOCK_TYPE_04,
    BLOCK_TYPE_05,
    BLOCK_TYPE_06,
    BLOCK_TYPE_07,
    BLOCK_TYPE_08,
    BLOCK_TYPE_09,
    BLOCK_TYPE_GENERAL_0,
    BLOCK_TYPE_GENERAL_1,
    BLOCK_TYPE_MAX,
};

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
