// Value-to-name tables of the two shared enumerations, for the editor's lists and the map sources.
#include "editor/editor.h"

// Values without an enumerator print the way a compiler would show an unnamed enum value.
#define UNNAMED_RANGE_16(prefix, hi)                                                                        \
    prefix "0x" #hi "0", prefix "0x" #hi "1", prefix "0x" #hi "2", prefix "0x" #hi "3", prefix "0x" #hi "4", \
        prefix "0x" #hi "5", prefix "0x" #hi "6", prefix "0x" #hi "7", prefix "0x" #hi "8", prefix "0x" #hi "9", \
        prefix "0x" #hi "a", prefix "0x" #hi "b", prefix "0x" #hi "c", prefix "0x" #hi "d", prefix "0x" #hi "e", \
        prefix "0x" #hi "f"

#define UNNAMED_16_TO_127(prefix)                                                                             \
    UNNAMED_RANGE_16(prefix, 1), UNNAMED_RANGE_16(prefix, 2), UNNAMED_RANGE_16(prefix, 3),                   \
        UNNAMED_RANGE_16(prefix, 4), UNNAMED_RANGE_16(prefix, 5), UNNAMED_RANGE_16(prefix, 6),               \
        UNNAMED_RANGE_16(prefix, 7)

const char* block_type_names[128] = {
    "BLOCK_TYPE_VOID",
    "BLOCK_TYPE_01",
    "BLOCK_TYPE_02",
    "BLOCK_TYPE_03",
    "BLOCK_TYPE_04",
    "BLOCK_TYPE_05",
    "BLOCK_TYPE_06",
    "BLOCK_TYPE_07",
    "BLOCK_TYPE_08",
    "BLOCK_TYPE_09",
    "BLOCK_TYPE_GENERAL_0",
    "BLOCK_TYPE_GENERAL_1",
    "BLOCK_TYPE_MAX",
    "(enum BLOCK_TYPE)0xd",
    "(enum BLOCK_TYPE)0xe",
    "(enum BLOCK_TYPE)0xf",
    UNNAMED_16_TO_127("(enum BLOCK_TYPE)"),
};

const char* game_object_type_names[128] = {
    "GAME_OBJECT_TYPE_VOID",
    "GAME_OBJECT_TYPE_PLAYER",
    "GAME_OBJECT_TYPE_PLAYER_ATTACK",
    "GAME_OBJECT_TYPE_TEST",
    "GAME_OBJECT_TYPE_BLOCK_MANAGER",
    "GAME_OBJECT_TYPE_BLOCK_RED",
    "GAME_OBJECT_TYPE_BLOCK_YELLOW",
    "GAME_OBJECT_TYPE_BLOCK_GREEN",
    "GAME_OBJECT_TYPE_BLOCK_BLUE",
    "GAME_OBJECT_TYPE_BLOCK_PURPLE",
    "GAME_OBJECT_TYPE_BLOCK_WALL",
    "GAME_OBJECT_TYPE_BLOCK_SUPER",
    "GAME_OBJECT_TYPE_BLOCK_BOMB",
    "GAME_OBJECT_TYPE_BLOCK_EXPL",
    "GAME_OBJECT_TYPE_EFFECT",
    "GAME_OBJECT_TYPE_MAX",
    UNNAMED_16_TO_127("(enum GAME_OBJECT_TYPE)"),
};
