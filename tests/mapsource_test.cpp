// The map source generator writes the editor's maps as the exact header and source the game compiles.
#include <gtest/gtest.h>

#include <iconv.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/gameMap_dataFile.h"
#include "editor/editor.h"
#include "platform/platform.h"
#include "tests/testSupport.h"

namespace {

// The comments go out in code page 932; the expected bytes come from the system's own converter.
std::string Cp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "(no CP932 converter)";
    std::string in = utf8;
    std::string out(in.size() * 2 + 8, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return "(not convertible)";
    out.resize(out.size() - outLeft);
    return out;
}

// Lines joined the way the files are written: every line ends in CR LF.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const std::string K1 = Cp932("//このファイルはエディタ(sceneEditor.cpp)のプログラムで生成しています");
const std::string K2 = Cp932("//可読性は考慮していません");
const std::string BLOCK_NOTE = Cp932("/*ブロックデータ(とても長いので注意)*/");
const std::string OBJECT_NOTE = Cp932("/*オブジェクトデータ(とても長いので注意)*/");

std::string HeaderFor(const std::vector<std::string>& enumerators) {
    std::vector<std::string> lines = {K1, K2, "", "#ifndef _GAME_MAP_DAT_H_", "#define _GAME_MAP_DAT_H_ ",
                                      "#include \"gameMapGeneral.h\" ", "", "enum GAME_MAP_DATA_ID {"};
    for (const std::string& e : enumerators) lines.push_back("\t" + e + ",");
    lines.insert(lines.end(), {"\tGAME_MAP_DATA_ID_MAX,", "};", "", "GAME_MAP GameMapDataLoad(GAME_MAP_DATA_ID id);",
                               "std::string GameMapDataGetIdSring(int id);", "#endif", ""});
    return Lines(lines);
}

std::string FileRead(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(MapSource, WorkedExampleMatchesEveryByte) {
    const MAP_SOURCE_SLOT blocks[] = {{true, 48, -48, 10}};
    const MAP_SOURCE_SLOT objects[] = {{true, -48, 48, 1}};
    const MAP_SOURCE_MAP map = {"PAZZLE_MAP", blocks, 1, objects, 1};
    std::string header, source;
    MapSourceBuild(&map, 1, header, source);

    EXPECT_EQ(header, HeaderFor({"GAME_MAP_DATA_ID_PAZZLE_MAP"}));
    const std::string expectedSource = Lines({
        K1,
        K2,
        "",
        "#include \"gameObject.h\"",
        "#include \"block.h\"",
        "#include \"gameMap_dataFile.h\"",
        "",
        "",
        "static std::string game_map_data_id_string[GAME_MAP_DATA_ID_MAX] = {",
        "\t\"PAZZLE_MAP\",",
        "};",
        "",
        "GAME_MAP GameMapDataLoad(GAME_MAP_DATA_ID id)",
        "{",
        "\tswitch (id)",
        "\t{",
        "\t\tcase GAME_MAP_DATA_ID_PAZZLE_MAP:",
        "\t\t{",
        "\t\t\tGAME_MAP gamemaptmp = {};",
        "\t\t\tGAME_MAP_BLOCK_DAT* blockdatatmp = (GAME_MAP_BLOCK_DAT*)malloc(sizeof(GAME_MAP_BLOCK_DAT) * 1);",
        "\t\t\t" + BLOCK_NOTE + " if(blockdatatmp != nullptr) {",
        "\t\t\t\t{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 48;gmbdtmp.y = -48;gmbdtmp.block = "
        "(int)BLOCK_TYPE_GENERAL_0;blockdatatmp[0] = gmbdtmp;}}",
        "\t\t\tGAME_MAP_BLOCK_LIST_DAT gamemapblocktmp = {};",
        "\t\t\tgamemapblocktmp.count = 1;",
        "\t\t\tgamemapblocktmp.blocks = blockdatatmp;",
        "\t\t\tgamemaptmp.blockDat = gamemapblocktmp;",
        "\t\t\tGAME_MAP_OBJ_DAT* objdatatmp = (GAME_MAP_OBJ_DAT*)malloc(sizeof(GAME_MAP_OBJ_DAT) * 1);",
        "\t\t\t" + OBJECT_NOTE +
            " if(objdatatmp != nullptr) {{GAME_MAP_OBJ_DAT gmodtmp = {};gmodtmp.x = -48;gmodtmp.y = 48;gmodtmp.obj = "
            "(int)GAME_OBJECT_TYPE_PLAYER ;objdatatmp[0] = gmodtmp;}}",
        "\t\t\tGAME_MAP_OBJ_LIST_DAT gamemapobjtmp = {};",
        "\t\t\tgamemapobjtmp.count = 1;",
        "\t\t\tgamemapobjtmp.objects = objdatatmp;",
        "\t\t\tgamemaptmp.objDat = gamemapobjtmp;",
        "\t\t\treturn gamemaptmp;",
        "\t\t}",
        "\t}",
        "\treturn {};",
        "}",
        "",
        "std::string GameMapDataGetIdSring(int id)",
        "{",
        "\treturn game_map_data_id_string[id];",
        "}",
        "",
    });
    EXPECT_EQ(source, expectedSource);
    // 19 ASCII bytes and 25 Japanese characters of two bytes each.
    EXPECT_EQ(K1.size(), 69u);
}

TEST(MapSource, NoMapsGiveAnEmptyEnumerationTableAndSwitch) {
    std::string header, source;
    MapSourceBuild(nullptr, 0, header, source);
    EXPECT_EQ(header, HeaderFor({}));
    EXPECT_NE(source.find("static std::string game_map_data_id_string[GAME_MAP_DATA_ID_MAX] = {\r\n};\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(source.find("\tswitch (id)\r\n\t{\r\n\t}\r\n\treturn {};\r\n}\r\n"), std::string::npos);
}

TEST(MapSource, PlacementsAreNumberedByUsedSlot) {
    struct Case {
        const char* what;
        std::vector<MAP_SOURCE_SLOT> blocks;
        std::vector<MAP_SOURCE_SLOT> objects;
        std::vector<std::string> expectedPieces;
    };
    std::vector<MAP_SOURCE_SLOT> gappy(10, MAP_SOURCE_SLOT{false, 0, 0, 0});
    gappy[0] = {true, 48, 48, 1};
    gappy[5] = {true, 144, 48, 2};
    gappy[9] = {true, 240, 48, 11};
    const Case cases[] = {
        {"no placements",
         {MAP_SOURCE_SLOT{false, 5, 5, 3}},
         {},
         {"malloc(sizeof(GAME_MAP_BLOCK_DAT) * 0);", BLOCK_NOTE + " if(blockdatatmp != nullptr) {}\r\n",
          "gamemapblocktmp.count = 0;", "malloc(sizeof(GAME_MAP_OBJ_DAT) * 0);",
          OBJECT_NOTE + " if(objdatatmp != nullptr) {}\r\n", "gamemapobjtmp.count = 0;"}},
        {"slots 0, 5 and 9",
         gappy,
         {},
         {"gmbdtmp.block = (int)BLOCK_TYPE_01;blockdatatmp[0] = gmbdtmp;}",
          "gmbdtmp.x = 144;gmbdtmp.y = 48;gmbdtmp.block = (int)BLOCK_TYPE_02;blockdatatmp[1] = gmbdtmp;}",
          "gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_1;blockdatatmp[2] = gmbdtmp;}}\r\n",
          "gamemapblocktmp.count = 3;"}},
        {"negative coordinates",
         {MAP_SOURCE_SLOT{true, -528, -2352, 10}},
         {MAP_SOURCE_SLOT{false, 0, 0, 0}, MAP_SOURCE_SLOT{true, -96, -1, 14}},
         {"gmbdtmp.x = -528;gmbdtmp.y = -2352;",
          "{GAME_MAP_OBJ_DAT gmodtmp = {};gmodtmp.x = -96;gmodtmp.y = -1;gmodtmp.obj = (int)GAME_OBJECT_TYPE_EFFECT "
          ";objdatatmp[0] = gmodtmp;}}",
          "gamemapobjtmp.count = 1;"}},
    };
    for (const Case& c : cases) {
        const MAP_SOURCE_MAP map = {"WELL", c.blocks.data(), static_cast<int32_t>(c.blocks.size()), c.objects.data(),
                                    static_cast<int32_t>(c.objects.size())};
        std::string header, source;
        MapSourceBuild(&map, 1, header, source);
        for (const std::string& piece : c.expectedPieces) {
            EXPECT_NE(source.find(piece), std::string::npos) << c.what << ": " << piece;
        }
        EXPECT_EQ(header, HeaderFor({"GAME_MAP_DATA_ID_WELL"})) << c.what;
    }
}

TEST(MapSource, MapsAreWrittenInListOrder) {
    const MAP_SOURCE_MAP maps[] = {{"A", nullptr, 0, nullptr, 0}, {"B2", nullptr, 0, nullptr, 0}};
    std::string header, source;
    MapSourceBuild(maps, 2, header, source);
    EXPECT_EQ(header, HeaderFor({"GAME_MAP_DATA_ID_A", "GAME_MAP_DATA_ID_B2"}));
    EXPECT_NE(source.find("= {\r\n\t\"A\",\r\n\t\"B2\",\r\n};"), std::string::npos);
    const size_t a = source.find("\t\tcase GAME_MAP_DATA_ID_A:\r\n");
    const size_t b = source.find("\t\tcase GAME_MAP_DATA_ID_B2:\r\n");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
}

// The committed data files are exactly what the generator makes of the map compiled from them.
TEST(MapSource, CommittedMapDataRegeneratesByteForByte) {
    std::vector<MAP_SOURCE_MAP> maps;
    std::vector<std::vector<MAP_SOURCE_SLOT>> blocks(GAME_MAP_DATA_ID_MAX), objects(GAME_MAP_DATA_ID_MAX);
    std::vector<std::string> names(GAME_MAP_DATA_ID_MAX);
    for (int32_t id = 0; id < GAME_MAP_DATA_ID_MAX; ++id) {
        GAME_MAP map = GameMapDataLoad(static_cast<GAME_MAP_DATA_ID>(id));
        for (int32_t i = 0; i < map.blockDat.count; ++i) {
            const GAME_MAP_BLOCK_DAT& b = map.blockDat.blocks[i];
            blocks[id].push_back({true, b.x, b.y, b.block});
        }
        for (int32_t i = 0; i < map.objDat.count; ++i) {
            const GAME_MAP_OBJ_DAT& o = map.objDat.objects[i];
            objects[id].push_back({true, o.x, o.y, o.obj});
        }
        free(map.blockDat.blocks);
        free(map.objDat.objects);
        names[id] = GameMapDataGetIdSring(id);
    }
    for (int32_t id = 0; id < GAME_MAP_DATA_ID_MAX; ++id) {
        maps.push_back({names[id].c_str(), blocks[id].data(), static_cast<int32_t>(blocks[id].size()),
                        objects[id].data(), static_cast<int32_t>(objects[id].size())});
    }
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(blocks[0].size(), 82u);
    EXPECT_TRUE(objects[0].empty());

    ScratchFolder folder("velmora_mapsource");
    ASSERT_FALSE(folder.path.empty());
    ASSERT_TRUE(MapSourceSave(maps.data(), static_cast<int32_t>(maps.size()), folder.path.c_str()));
    const std::string dataDir = std::string(VELMORA_SOURCE_DIR) + "/data/";
    const std::string committedHeader = FileRead(dataDir + "gameMap_dataFile.h");
    const std::string committedSource = FileRead(dataDir + "gameMap_dataFile.cpp");
    ASSERT_FALSE(committedHeader.empty());
    ASSERT_FALSE(committedSource.empty());
    EXPECT_EQ(FileRead(folder.path + "/gameMap_dataFile.h"), committedHeader);
    EXPECT_EQ(FileRead(folder.path + "/gameMap_dataFile.cpp"), committedSource);

    // Saving again without edits writes the same bytes.
    ASSERT_TRUE(MapSourceSave(maps.data(), static_cast<int32_t>(maps.size()), (folder.path + "/").c_str()));
    EXPECT_EQ(FileRead(folder.path + "/gameMap_dataFile.cpp"), committedSource);
}

TEST(MapSource, TypesOutsideTheNameTablesStillCompile) {
    const MAP_SOURCE_SLOT blocks[] = {{true, 0, 0, 200}, {true, 0, 0, -3}};
    const MAP_SOURCE_MAP map = {"M", blocks, 2, nullptr, 0};
    std::string header, source;
    MapSourceBuild(&map, 1, header, source);
    EXPECT_NE(source.find("gmbdtmp.block = (int)(enum BLOCK_TYPE)0xc8;"), std::string::npos);
    EXPECT_NE(source.find("gmbdtmp.block = (int)(enum BLOCK_TYPE)-0x3;"), std::string::npos);
}

TEST(MapSource, NameTablesNameEveryValue) {
    struct Case {
        const char* const* table;
        int32_t value;
        const char* name;
    };
    const Case cases[] = {
        {block_type_names, 0, "BLOCK_TYPE_VOID"},
        {block_type_names, 9, "BLOCK_TYPE_09"},
        {block_type_names, 11, "BLOCK_TYPE_GENERAL_1"},
        {block_type_names, 12, "BLOCK_TYPE_MAX"},
        {block_type_names, 13, "(enum BLOCK_TYPE)0xd"},
        {block_type_names, 16, "(enum BLOCK_TYPE)0x10"},
        {block_type_names, 127, "(enum BLOCK_TYPE)0x7f"},
        {game_object_type_names, 1, "GAME_OBJECT_TYPE_PLAYER"},
        {game_object_type_names, 13, "GAME_OBJECT_TYPE_BLOCK_EXPL"},
        {game_object_type_names, 15, "GAME_OBJECT_TYPE_MAX"},
        {game_object_type_names, 16, "(enum GAME_OBJECT_TYPE)0x10"},
        {game_object_type_names, 42, "(enum GAME_OBJECT_TYPE)0x2a"},
        {game_object_type_names, 127, "(enum GAME_OBJECT_TYPE)0x7f"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.table[c.value], c.name) << c.value;

    // Every unnamed entry is the bracketed hexadecimal form of its own value.
    for (int32_t v = 13; v < 128; ++v) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "(enum BLOCK_TYPE)0x%x", v);
        EXPECT_STREQ(block_type_names[v], expected);
    }
    for (int32_t v = 16; v < 128; ++v) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "(enum GAME_OBJECT_TYPE)0x%x", v);
        EXPECT_STREQ(game_object_type_names[v], expected);
    }
}

// Maps are saved only where the working directory has a data/ folder: a file of that name is not one.
TEST(MapSource, OnlyAWorkingDirectoryWithADataFolderIsASourceTree) {
    ScratchFolder scratch("velmora_sourcetree");
    ASSERT_TRUE(scratch.Enter());
    EXPECT_FALSE(MapSourceTreePresent());
    FileWriteAll("data", "");
    EXPECT_FALSE(MapSourceTreePresent());
    ASSERT_EQ(remove("data"), 0);
    ASSERT_EQ(mkdir("data", 0755), 0);
    EXPECT_TRUE(MapSourceTreePresent());
    ASSERT_TRUE(scratch.Leave());
}

// Saving into a data/ folder of a scratch tree, through the game's own save path.
class MapSourceSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(base.empty());
        data = base + "/data";
        ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
        MapSourceBuild(old_maps, 1, oldHeader, oldSource);
        MapSourceBuild(new_maps, 2, newHeader, newSource);
    }
    // The cases make files and folders read-only; the scratch folder must be removable afterwards.
    void TearDown() override { PathMakeWritable(base); }
    bool SaveOld() { return MapSourceSave(old_maps, 1, data.c_str()); }
    bool SaveNew() { return MapSourceSave(new_maps, 2, data.c_str()); }
    std::string Header() { return FileRead(data + "/gameMap_dataFile.h"); }
    std::string Source() { return FileRead(data + "/gameMap_dataFile.cpp"); }
    // Everything in the scratch tree's top folder but data/ itself.
    std::vector<std::string> Leftovers() {
        std::vector<std::string> names;
        for (const std::string& name : FolderEntries(base)) {
            if (name != "data") names.push_back(name);
        }
        return names;
    }

    static constexpr MAP_SOURCE_SLOT one_block[1] = {{true, 48, -48, 10}};
    static constexpr MAP_SOURCE_MAP old_maps[1] = {{"WELL", one_block, 1, nullptr, 0}};
    static constexpr MAP_SOURCE_MAP new_maps[2] = {{"WELL", one_block, 1, nullptr, 0}, {"ADDED", nullptr, 0, nullptr, 0}};
    ScratchFolder scratch_{"velmora_mapsave"};
    std::string base = scratch_.path, data;
    std::string oldHeader, oldSource, newHeader, newSource;
};

// How data/ is laid out for a kill trial: as the tree keeps it, with a folder of the player's inside it
// (no folder swap then), or with the map files links into another folder (each replaced where it is).
enum KILL_LAYOUT { KILL_LAYOUT_PLAIN, KILL_LAYOUT_SUBFOLDER, KILL_LAYOUT_LINKS };

#ifndef _WIN32
// The step of the save at which the child kills itself, as a power cut or a kill -9 would end it.
int32_t kill_step;
void KillAtStep(int32_t step) {
    if (step == kill_step) raise(SIGKILL);
}
#endif

// A kill after any step of a save, and the next start, leave both files of one save: the old maps or the
// new ones, never a header of one beside the source of the other (which builds, but without the maps
// added since), and nothing left over once the strays are a minute old. The kill is timed by the save's
// own steps, so a slow or loaded machine tests every one of them.
TEST_F(MapSourceSaveTest, AKillAtAnyStepLeavesAMatchingPairAfterTheNextStart) {
#ifdef _WIN32
    GTEST_SKIP() << "saves are killed in forked children; Windows has no fork (tests/windows/mapsave_test.sh lays "
                    "out the journal's states there)";
#else
    const struct {
        const char* name;
        KILL_LAYOUT layout;
    } layouts[] = {
        {"plain data/", KILL_LAYOUT_PLAIN},
        {"a folder inside data/", KILL_LAYOUT_SUBFOLDER},
        {"map files that are links", KILL_LAYOUT_LINKS},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        int32_t mixed = 0, missing = 0, newPairs = 0, killed = 0;
        bool finished = false;
        for (int32_t step = 1; step < 100 && !finished; step++) {
            SCOPED_TRACE("killed after step " + std::to_string(step));
            // A tree of its own for each kill: data/ and, for links, the folder they point into.
            const std::string tree = base + "/kill-" + std::to_string(layout.layout) + "-" + std::to_string(step);
            const std::string folder = tree + "/data", files = tree + "/elsewhere";
            ASSERT_EQ(mkdir(tree.c_str(), 0755), 0);
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            if (layout.layout == KILL_LAYOUT_SUBFOLDER) {
                ASSERT_EQ(mkdir((folder + "/backup").c_str(), 0755), 0);
            }
            if (layout.layout == KILL_LAYOUT_LINKS) {
                ASSERT_EQ(mkdir(files.c_str(), 0755), 0);
                for (const char* name : {"gameMap_dataFile.h", "gameMap_dataFile.cpp"}) {
                    ASSERT_EQ(symlink(("../elsewhere/" + std::string(name)).c_str(), (folder + "/" + name).c_str()), 0);
                }
            }
            ASSERT_TRUE(MapSourceSave(old_maps, 1, folder.c_str()));

            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                kill_step = step;
                PlatformFilesProgressHook(KillAtStep);
                _exit(MapSourceSave(new_maps, 2, folder.c_str()) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (WIFSIGNALED(status)) {
                killed++;
            } else {
                // The save ran past its last step: it is whole.
                ASSERT_EQ(WEXITSTATUS(status), 0);
                finished = true;
            }

            // The next start in that tree.
            MapSourceRecover(folder.c_str());
            const std::string header = FileRead(folder + "/gameMap_dataFile.h");
            const std::string source = FileRead(folder + "/gameMap_dataFile.cpp");
            if (header.empty() || source.empty()) missing++;
            else if (header == newHeader && source == newSource) newPairs++;
            else if (!(header == oldHeader && source == oldSource)) mixed++;
            if (finished) {
                EXPECT_EQ(header, newHeader);
                EXPECT_EQ(source, newSource);
            }

            // Once what the kill left is a minute old, the next save takes it away.
            for (const std::string& dir : {tree, folder}) {
                for (const std::string& name : FolderEntries(dir)) {
                    struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
                    lutimes((dir + "/" + name).c_str(), old);
                }
            }
            ASSERT_TRUE(MapSourceSave(new_maps, 2, folder.c_str()));
            std::vector<std::string> expected = {"gameMap_dataFile.cpp", "gameMap_dataFile.h"};
            if (layout.layout == KILL_LAYOUT_SUBFOLDER) expected.insert(expected.begin(), "backup");
            std::vector<std::string> entries = FolderEntries(folder);
            std::sort(entries.begin(), entries.end());
            EXPECT_EQ(entries, expected);
            EXPECT_EQ(FolderEntries(tree).size(), layout.layout == KILL_LAYOUT_LINKS ? 2u : 1u);
            if (layout.layout == KILL_LAYOUT_LINKS) {
                std::vector<std::string> targets = FolderEntries(files);
                std::sort(targets.begin(), targets.end());
                EXPECT_EQ(targets, (std::vector<std::string>{"gameMap_dataFile.cpp", "gameMap_dataFile.h"}));
            }
        }
        EXPECT_TRUE(finished) << "the save never ran to its end";
        EXPECT_GT(killed, 2) << "too few steps to kill the save at";
        EXPECT_EQ(mixed, 0) << "kills that left a header and a source of different saves";
        EXPECT_EQ(missing, 0) << "kills that left a file missing";
        // Killed after the new set was committed, the next start finishes it.
        EXPECT_GT(newPairs, 1);
    }
#endif
}

// A file called .velmora-save that is not a journal of this game moves nothing, at the start or at a
// save, and the save then writes nothing either: the player's file and the pair stay as they were.
TEST_F(MapSourceSaveTest, AJournalThatIsNotOursIsLeftAlone) {
    ASSERT_TRUE(SaveOld());
    for (const char* journal : {"not a journal\n", "gameMap_dataFile.cpp\n", "../outside\nend\n"}) {
        SCOPED_TRACE(journal);
        {
            std::ofstream(data + "/.velmora-save", std::ios::binary) << journal;
            std::ofstream(data + "/gameMap_dataFile.cpp.save-new", std::ios::binary) << newSource;
        }
        MapSourceRecover(data.c_str());
        EXPECT_FALSE(SaveNew());
        EXPECT_EQ(FileRead(data + "/.velmora-save"), journal);
        EXPECT_EQ(Header(), oldHeader);
        EXPECT_EQ(Source(), oldSource);
        PathRemoveAll(data + "/.velmora-save");
        PathRemoveAll(data + "/gameMap_dataFile.cpp.save-new");
    }
}

// Anything that stops the save stops it before either file changes, and the save says it failed. Where
// folders keep no read-only mark (Wine), the read-only folder is left out.
TEST_F(MapSourceSaveTest, ARefusedSaveChangesNeitherFile) {
    struct Case {
        const char* what;
        void (*arrange)(const std::string& data);
        bool readOnlyFolder;
    };
    const Case cases[] = {
        {"header made read-only", [](const std::string& d) { chmod((d + "/gameMap_dataFile.h").c_str(), 0444); }, false},
        {"source made read-only", [](const std::string& d) { chmod((d + "/gameMap_dataFile.cpp").c_str(), 0444); }, false},
        {"folder made read-only", [](const std::string& d) { chmod(d.c_str(), 0555); }, true},
        {"header replaced by a folder",
         [](const std::string& d) {
             unlink((d + "/gameMap_dataFile.h").c_str());
             mkdir((d + "/gameMap_dataFile.h").c_str(), 0755);
         },
         false},
    };
    const bool readOnlyFolders = FolderReadOnlyKept(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readOnlyFolder && !readOnlyFolders) continue;
        ASSERT_TRUE(SaveOld());
        struct stat before;
        ASSERT_EQ(stat((data + "/gameMap_dataFile.cpp").c_str(), &before), 0);
        c.arrange(data);
        EXPECT_FALSE(SaveNew());
        EXPECT_EQ(Source(), oldSource);
        struct stat after;
        ASSERT_EQ(stat((data + "/gameMap_dataFile.cpp").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
        PathMakeWritable(data);
        PathRemoveAll(data + "/gameMap_dataFile.h");
    }
    // No folder at all: nothing is made.
    PathRemoveAll(data);
    EXPECT_FALSE(SaveNew());
    struct stat info;
    EXPECT_NE(stat(data.c_str(), &info), 0);
}

// The swap keeps what the player set up: permissions, other files in data/, and links. Windows replaces
// the two files in a folder that stays, and its folders carry no permission bits: there the folder's
// own checks are left out, and the link's where no link can be made (Wine).
TEST_F(MapSourceSaveTest, ASaveKeepsPermissionsOtherFilesAndLinks) {
    ASSERT_TRUE(SaveOld());
    ASSERT_EQ(chmod((data + "/gameMap_dataFile.h").c_str(), 0640), 0);
    ASSERT_EQ(chmod(data.c_str(), 0750), 0);
    {
        std::ofstream notes(data + "/notes.txt");
        notes << "the player's own file";
    }
#ifdef _WIN32
    const bool linked = symlink("notes.txt", (data + "/notes.link").c_str()) == 0;
#else
    ASSERT_EQ(symlink("notes.txt", (data + "/notes.link").c_str()), 0);
    const bool linked = true;
#endif
    struct stat folderBefore;
    ASSERT_EQ(stat(data.c_str(), &folderBefore), 0);
    // Named with a trailing slash as well: still the folder itself that is rebuilt and swapped in.
    ASSERT_TRUE(MapSourceSave(new_maps, 2, (data + "/").c_str()));
    EXPECT_EQ(Header(), newHeader);
    EXPECT_EQ(Source(), newSource);
    EXPECT_EQ(FileRead(data + "/notes.txt"), "the player's own file");
    if (linked) {
        EXPECT_EQ(FileRead(data + "/notes.link"), "the player's own file");
    }
    struct stat info;
    ASSERT_EQ(stat((data + "/gameMap_dataFile.h").c_str(), &info), 0);
    EXPECT_EQ(static_cast<unsigned>(info.st_mode & 0777), ModeKept(0640));
#ifndef _WIN32
    ASSERT_EQ(stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    EXPECT_NE(info.st_ino, folderBefore.st_ino);
#endif
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    if (linked) {
        ASSERT_EQ(lstat((data + "/notes.link").c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
}

// Map files, or the data folder, that are links into another tree: the files they point at are replaced
// and the links stay links.
TEST_F(MapSourceSaveTest, LinkedMapFilesReplaceTheirTargets) {
    const std::string elsewhere = base + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    for (const char* name : {"gameMap_dataFile.h", "gameMap_dataFile.cpp"}) {
        std::ofstream(elsewhere + "/" + name) << "old";
#ifdef _WIN32
        if (symlink(("../elsewhere/" + std::string(name)).c_str(), (data + "/" + name).c_str()) != 0)
            GTEST_SKIP() << "no symbolic links here (Wine makes none)";
#else
        ASSERT_EQ(symlink(("../elsewhere/" + std::string(name)).c_str(), (data + "/" + name).c_str()), 0);
#endif
    }
    ASSERT_TRUE(SaveNew());
    EXPECT_EQ(FileRead(elsewhere + "/gameMap_dataFile.h"), newHeader);
    EXPECT_EQ(FileRead(elsewhere + "/gameMap_dataFile.cpp"), newSource);
    struct stat info;
    ASSERT_EQ(lstat((data + "/gameMap_dataFile.h").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // The whole folder a link: the folder it names is swapped, the link stays.
    const std::string real = base + "/realdata";
    ASSERT_EQ(rename(elsewhere.c_str(), (base + "/gone").c_str()), 0);
    PathRemoveAll(data);
    PathRemoveAll(base + "/gone");
    ASSERT_EQ(mkdir(real.c_str(), 0755), 0);
    ASSERT_EQ(symlink("realdata", data.c_str()), 0);
    ASSERT_TRUE(SaveOld());
    EXPECT_EQ(FileRead(real + "/gameMap_dataFile.h"), oldHeader);
    EXPECT_EQ(FileRead(real + "/gameMap_dataFile.cpp"), oldSource);
    ASSERT_EQ(lstat(data.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

}  // namespace
