// Value-to-name tables of the two shared enumerations, for the editor's lists and the map sources.
#include "editor/editor.h"
#include "objects/gameObject.h"
#include "puzzle/gameMapGeneral.h"

namespace {

// Builds, at compile time, two 128-entry arrays that turn an enumeration value into its name.
// Macros expand each kind table into a list of enumerator names, and a second table holds a
// generated text for each value. NameAt chooses between the two, and the NAMES macros call it once
// for each value from 0 to 127.
constexpr int NAME_TABLE_SIZE = 128;

// Values without an enumerator print the way a compiler would show an unnamed enum value.
struct UNNAMED_TEXTS {
    char text[NAME_TABLE_SIZE][32];
};

// Zero initialisation supplies the terminators. The longest text is the 23-character
// GAME_OBJECT_TYPE prefix plus 0x7f: 27 characters and a terminator, within the 32 bytes of a
// slot.
constexpr UNNAMED_TEXTS UnnamedTextsMake(const char* prefix) {
    UNNAMED_TEXTS out = {};
    const char* const digits = "0123456789abcdef";
    for (int value = 0; value < NAME_TABLE_SIZE; ++value) {
        char* text = out.text[value];
        int n = 0;
        for (const char* c = prefix; *c; ++c) text[n++] = *c;
        text[n++] = '0';
        text[n++] = 'x';
        // There is no leading zero: value 5 ends in 0x5, value 31 in 0x1f. Two digits are enough
        // only for values below 256.
        if (value >= 16) text[n++] = digits[value / 16];
        text[n++] = digits[value % 16];
    }
    return out;
}

// namedCount includes the closing _MAX, so the first generated text belongs to _MAX + 1. value
// must be 0 to 127.
constexpr const char* NameAt(const char* const* named, int namedCount, const UNNAMED_TEXTS& unnamed, int value) {
    return value < namedCount ? named[value] : unnamed.text[value];
}

// The enumerators in value order, the closing _MAX included, straight from the kind tables.
#define BLOCK_TYPE_NAME(name, ...) "BLOCK_TYPE_" #name,
constexpr const char* block_type_named[] = {BLOCK_TYPE_TABLE(BLOCK_TYPE_NAME) "BLOCK_TYPE_MAX"};
#undef BLOCK_TYPE_NAME
static_assert(sizeof block_type_named / sizeof *block_type_named == BLOCK_TYPE_MAX + 1, "one name per value");
constexpr UNNAMED_TEXTS block_type_unnamed = UnnamedTextsMake("(enum BLOCK_TYPE)");

#define GAME_OBJECT_TYPE_NAME(name) "GAME_OBJECT_TYPE_" #name,
#define GAME_OBJECT_TYPE_BLOCK_NAME(name, ...) "GAME_OBJECT_TYPE_BLOCK_" #name,
constexpr const char* game_object_type_named[] = {
    GAME_OBJECT_TYPE_TABLE(GAME_OBJECT_TYPE_NAME, GAME_OBJECT_TYPE_BLOCK_NAME) "GAME_OBJECT_TYPE_MAX"};
#undef GAME_OBJECT_TYPE_NAME
#undef GAME_OBJECT_TYPE_BLOCK_NAME
static_assert(sizeof game_object_type_named / sizeof *game_object_type_named == GAME_OBJECT_TYPE_MAX + 1,
              "one name per value");
constexpr UNNAMED_TEXTS game_object_type_unnamed = UnnamedTextsMake("(enum GAME_OBJECT_TYPE)");

}  // namespace

#define NAME_AT(table, value) NameAt(table##_named, sizeof table##_named / sizeof *table##_named, table##_unnamed, value)
// high is the upper hex digit: NAMES_16(table, 3) lists the values 48 to 63.
#define NAMES_16(table, high)                                                                                    \
    NAME_AT(table, high * 16 + 0), NAME_AT(table, high * 16 + 1), NAME_AT(table, high * 16 + 2),                 \
        NAME_AT(table, high * 16 + 3), NAME_AT(table, high * 16 + 4), NAME_AT(table, high * 16 + 5),             \
        NAME_AT(table, high * 16 + 6), NAME_AT(table, high * 16 + 7), NAME_AT(table, high * 16 + 8),             \
        NAME_AT(table, high * 16 + 9), NAME_AT(table, high * 16 + 10), NAME_AT(table, high * 16 + 11),           \
        NAME_AT(table, high * 16 + 12), NAME_AT(table, high * 16 + 13), NAME_AT(table, high * 16 + 14),          \
        NAME_AT(table, high * 16 + 15)
#define NAMES_128(table)                                                                                          \
    NAMES_16(table, 0), NAMES_16(table, 1), NAMES_16(table, 2), NAMES_16(table, 3), NAMES_16(table, 4),          \
        NAMES_16(table, 5), NAMES_16(table, 6), NAMES_16(table, 7)
static_assert(NAME_TABLE_SIZE == 8 * 16, "the tables below list 128 values");

// The entries point at string literals and the constant tables above, so they stay valid for the
// whole run.
const char* block_type_names[NAME_TABLE_SIZE] = {NAMES_128(block_type)};
const char* game_object_type_names[NAME_TABLE_SIZE] = {NAMES_128(game_object_type)};
