// Map source generator: turns the editor's maps into the compiled-in map data header and source.
#include <cstdio>
#include <string>

#include "editor/editor.h"

namespace {

// The generated files are written as the game's map sources have always been kept: CR LF line ends
// and the Japanese comments as code page 932 bytes, so a save without edits changes no byte.
const char* const NL = "\r\n";
// The literals are split after some escapes because a hex escape swallows every hex digit that
// follows: "\x83" directly followed by C would be read as one longer number. Keep the breaks when
// editing these bytes.
const char* const COMMENT_LINE_1 =
    "//\x82\xb1\x82\xcc\x83t\x83@\x83" "C\x83\x8b\x82\xcd\x83G\x83" "f\x83" "B\x83^(sceneEditor.cpp)\x82\xcc\x83v"
    "\x83\x8d\x83O\x83\x89\x83\x80\x82\xc5\x90\xb6\x90\xac\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
const char* const COMMENT_LINE_2 = "//\x89\xc2\x93\xc7\x90\xab\x82\xcd\x8dl\x97\xb6\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// This and the next one must stay in the closed comment form, because generated code follows them
// on the same line.
const char* const BLOCK_COMMENT =
    "/*\x83u\x83\x8d\x83" "b\x83N\x83" "f\x81[\x83^(\x82\xc6\x82\xc4\x82\xe0\x92\xb7\x82\xa2\x82\xcc\x82\xc5\x92\x8d\x88\xd3)*/";
const char* const OBJECT_COMMENT =
    "/*\x83I\x83u\x83W\x83" "F\x83N\x83g\x83" "f\x81[\x83^(\x82\xc6\x82\xc4\x82\xe0\x92\xb7\x82\xa2\x82\xcc\x82\xc5\x92\x8d\x88\xd3)*/";

// The enumerator of a placement's type; a value outside the tables is written as a cast so the
// generated source still compiles.
std::string TypeName(const char* const* table, const char* enumName, int32_t type) {
    // The limit matches the 128 entries of both name tables. Outside it, type 300 becomes "(enum
    // BLOCK_TYPE)0x12c" and -5 becomes "(enum BLOCK_TYPE)-0x5".
    if (type >= 0 && type < 128) return table[type];
    char text[64];
    // Widened first, so that negating the lowest 32-bit value cannot overflow.
    const long long value = type;
    std::snprintf(text, sizeof text, "(enum %s)%s0x%llx", enumName, value < 0 ? "-" : "", value < 0 ? -value : value);
    return text;
}

std::string Decimal(long long value) { return std::to_string(value); }

}  // namespace

// Walks the maps once while growing three texts side by side: the enumeration, the name table and
// the loader's switch. They are joined to the file heads only after the loop. Whatever the two
// strings held before is replaced.
void MapSourceBuild(const MAP_SOURCE_MAP* maps, int32_t mapCount, std::string& header, std::string& source) {
    const std::string comment = std::string(COMMENT_LINE_1) + NL + COMMENT_LINE_2 + NL;

    header.clear();
    header += comment;
    header += NL;
    header += "#ifndef _GAME_MAP_DAT_H_";
    header += NL;
    // The trailing blanks here and after the include are part of the file's bytes; dropping them
    // would make an unedited save differ.
    header += "#define _GAME_MAP_DAT_H_ ";
    header += NL;
    header += "#include \"gameMapGeneral.h\" ";
    header += NL;

    source.clear();
    source += comment;
    source += NL;
    source += "#include \"gameObject.h\"";
    source += NL;
    source += "#include \"block.h\"";
    source += NL;
    source += "#include \"";
    source += "gameMap_dataFile.h";
    source += "\"";
    source += NL;
    source += NL;

    std::string enumText = std::string("enum GAME_MAP_DATA_ID {") + NL;
    std::string tableText = std::string("static std::string game_map_data_id_string[GAME_MAP_DATA_ID_MAX] = {") + NL;
    std::string loadText = std::string("GAME_MAP GameMapDataLoad(GAME_MAP_DATA_ID id)") + NL + "{" + NL + "\tswitch (id)" +
                           NL + "\t{" + NL;

    for (int32_t m = 0; maps != nullptr && m < mapCount; ++m) {
        const MAP_SOURCE_MAP& map = maps[m];
        const std::string name = map.name != nullptr ? map.name : "";
        // The name is pasted unescaped into an enumerator and a string literal, so it has to
        // consist of identifier characters and be unique in the list.
        const std::string id = "GAME_MAP_DATA_ID_" + name;

        // Enumerator and table entry are added in the same pass, which keeps each id equal to the
        // index of its name.
        enumText += "\t" + id + "," + NL;
        tableText += "\t\"" + name + "\"," + NL;

        std::string blockEntries;
        int32_t blockCount = 0;
        for (int32_t s = 0; map.blocks != nullptr && s < map.blockSlotCount; ++s) {
            const MAP_SOURCE_SLOT& slot = map.blocks[s];
            if (!slot.used) continue;
            // Each entry sits in its own braces so that gmbdtmp can be declared again in the next.
            // Indexes count used slots only: with slots 0 and 2 used, the entries are
            // blockdatatmp[0] and blockdatatmp[1].
            blockEntries += std::string(NL) + "\t\t\t\t{" + "GAME_MAP_BLOCK_DAT gmbdtmp = {};" + "gmbdtmp.x = " +
                            Decimal(slot.x) + ";" + "gmbdtmp.y = " + Decimal(slot.y) + ";" + "gmbdtmp.block = (int)" +
                            TypeName(block_type_names, "BLOCK_TYPE", slot.type) + ";" + "blockdatatmp[" +
                            Decimal(blockCount) + "] = gmbdtmp;" + "}";
            ++blockCount;
        }
        // Assembled after the entries because the allocation size, written ahead of them, needs
        // the final count. A map without blocks yields a count of 0 and an empty if body.
        const std::string blockPart =
            std::string("\t\t\t") + "GAME_MAP_BLOCK_DAT* blockdatatmp = (GAME_MAP_BLOCK_DAT*)malloc(sizeof(GAME_MAP_BLOCK_DAT) * " +
            Decimal(blockCount) + ");" + NL + "\t\t\t" + BLOCK_COMMENT + " if(blockdatatmp != nullptr) {" + blockEntries +
            "}" + NL + "\t\t\t" + "GAME_MAP_BLOCK_LIST_DAT gamemapblocktmp = {};" + NL + "\t\t\t" +
            "gamemapblocktmp.count = " + Decimal(blockCount) + ";" + NL + "\t\t\t" +
            "gamemapblocktmp.blocks = blockdatatmp;" + NL + "\t\t\t" + "gamemaptmp.blockDat = gamemapblocktmp;" + NL;

        std::string objectEntries;
        int32_t objectCount = 0;
        for (int32_t s = 0; map.objects != nullptr && s < map.objectSlotCount; ++s) {
            const MAP_SOURCE_SLOT& slot = map.objects[s];
            if (!slot.used) continue;
            // Same scheme as the blocks, but the entries run on in one line and a blank precedes
            // the semicolon after the type. Both belong to the file's fixed layout.
            objectEntries += std::string("{") + "GAME_MAP_OBJ_DAT gmodtmp = {};" + "gmodtmp.x = " + Decimal(slot.x) + ";" +
                             "gmodtmp.y = " + Decimal(slot.y) + ";" + "gmodtmp.obj = (int)" +
                             TypeName(game_object_type_names, "GAME_OBJECT_TYPE", slot.type) + " ;" + "objdatatmp[" +
                             Decimal(objectCount) + "] = gmodtmp;" + "}";
            ++objectCount;
        }
        const std::string objectPart =
            std::string("\t\t\t") + "GAME_MAP_OBJ_DAT* objdatatmp = (GAME_MAP_OBJ_DAT*)malloc(sizeof(GAME_MAP_OBJ_DAT) * " +
            Decimal(objectCount) + ");" + NL + "\t\t\t" + OBJECT_COMMENT + " if(objdatatmp != nullptr) {" + objectEntries +
            "}" + NL + "\t\t\t" + "GAME_MAP_OBJ_LIST_DAT gamemapobjtmp = {};" + NL + "\t\t\t" +
            "gamemapobjtmp.count = " + Decimal(objectCount) + ";" + NL + "\t\t\t" +
            "gamemapobjtmp.objects = objdatatmp;" + NL + "\t\t\t" + "gamemaptmp.objDat = gamemapobjtmp;" + NL;

        // The braces around each case are required: without them, later case labels would jump
        // past the initialised gamemaptmp. The generated loader returns malloc memory, which its
        // caller frees, as EditorEnter does.
        loadText += "\t\tcase " + id + ":" + NL + "\t\t{" + NL + "\t\t\t" + "GAME_MAP gamemaptmp = {};" + NL + blockPart +
                    objectPart + "\t\t\treturn gamemaptmp;" + NL + "\t\t}" + NL;
    }

    // Coming last, this enumerator equals the number of maps: three maps take 0 to 2 and it
    // becomes 3. It sizes the name table and bounds the loop in EditorEnter.
    enumText += std::string("\tGAME_MAP_DATA_ID_MAX,") + NL + "};" + NL;
    tableText += std::string("};") + NL + NL;
    // An id with no case gets a zeroed map, with no blocks or objects.
    loadText += std::string("\t}") + NL + "\treturn {};" + NL + "}" + NL;

    header += NL;
    // The enumeration has to precede the prototype that takes it as a parameter.
    header += enumText;
    header += NL;
    header += std::string("GAME_MAP GameMapDataLoad(GAME_MAP_DATA_ID id);") + NL;
    header += std::string("std::string GameMapDataGetIdSring(int id);") + NL;
    header += std::string("#endif") + NL;
    header += NL;

    source += NL;
    source += tableText;
    source += loadText;
    source += NL;
    source += std::string("std::string GameMapDataGetIdSring(int id)") + NL;
    source += std::string("{") + NL;
    // The generated lookup indexes directly, so id must lie from 0 to GAME_MAP_DATA_ID_MAX - 1.
    source += std::string("\treturn game_map_data_id_string[id];") + NL;
    source += std::string("}") + NL;
    source += NL;
}
