// The map editor: pointing and snapping, painting and placing, zoom, the size overlays, saving, adding maps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "app/app.h"
#include "editor/editor.h"
#include "input/input.h"
#include "objects/gameObject.h"
#include "platform/platform.h"
#include "puzzle/block.h"
#include "render/render.h"
#include "scenes/scenes.h"
#include "editor/web/controlPanel.h"
#include "tests/testSupport.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int UsedCount(const EDITOR_CELL* cells) {
    int count = 0;
    for (int i = 0; i < EDITOR_CELL_COUNT; ++i) count += cells[i].used ? 1 : 0;
    return count;
}

const EDITOR_CELL* FindAt(const EDITOR_CELL* cells, int32_t x, int32_t y) {
    for (int i = 0; i < EDITOR_CELL_COUNT; ++i) {
        if (cells[i].used && cells[i].x == x && cells[i].y == y) return &cells[i];
    }
    return nullptr;
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformCallbacksSet(app_platform_callbacks);
        WorldRebuild();
        InputClear();
        std::memset(&mouse_live, 0, sizeof mouse_live);
        std::memset(&mouse_snapshot, 0, sizeof mouse_snapshot);
        std::memset(&pad_state, 0, sizeof pad_state);
        editor_mode = 0;
        editor_block_type = 0;
        editor_object_type = 0;
        editor_view_size = false;
        editor_left_frames = editor_right_frames = 0;
        editor_zoom_latch = false;
        editor_saved_last_frame = false;
        editor_zoom_base = 0;
        EditorEnter();
        // The game window has been in front long enough for clicks to edit.
        editor_foreground_frames = 10;
    }

    void TearDown() override { EditorLeave(); }

    // The mouse at a client pixel of the game window, with the left and right buttons as given.
    void Point(int32_t x, int32_t y, bool left = false, bool right = false) {
        mouse_snapshot.x = mouse_live.x = x;
        mouse_snapshot.y = mouse_live.y = y;
        mouse_snapshot.leftButton = mouse_live.leftButton = left;
        mouse_snapshot.rightButton = mouse_live.rightButton = right;
    }

    // An empty map of its own, so each case starts from a blank grid.
    void BlankMap() {
        std::snprintf(editor_controls.nameField, sizeof editor_controls.nameField, "BLANK_%d", blank_counter++);
        EditorControlCommand(EDITOR_CONTROL_ADD, EDITOR_NOTIFY_CLICKED);
        editor_controls.mapList.selected = editor_controls.mapList.count - 1;
        EditorControlCommand(EDITOR_CONTROL_MAP_LIST, EDITOR_NOTIFY_SELCHANGE);
        ASSERT_NE(editor_current_map, nullptr);
        ASSERT_EQ(UsedCount(editor_current_map->blocks), 0);
    }

    static int blank_counter;
};

int EditorTest::blank_counter = 0;

TEST_F(EditorTest, EnteringLoadsTheShippedWellAndClearsTheBoard) {
    ASSERT_NE(editor_current_map, nullptr);
    EXPECT_STREQ(editor_current_map->name, "PAZZLE_MAP");
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 82);
    EXPECT_EQ(UsedCount(editor_current_map->objects), 0);
    EXPECT_EQ(editor_controls.mapList.count, 1);
    EXPECT_EQ(editor_controls.mapList.selected, 0);
    EXPECT_EQ(editor_controls.blockList.count, BLOCK_TYPE_MAX);
    EXPECT_EQ(editor_controls.objectList.count, GAME_OBJECT_TYPE_MAX);
    EXPECT_STREQ(editor_controls.blockList.items[10], "BLOCK_TYPE_GENERAL_0");
    EXPECT_TRUE(editor_controls.visible);
    for (const MAP_CELL& cell : map_cells) EXPECT_EQ(cell.state, 0);
}

TEST_F(EditorTest, ClicksSnapToTheCellUnderThePointer) {
    struct {
        int32_t mx, my;
        int32_t x, y;
    } cases[] = {
        {672, 378, -48, -48},  // the window centre is world (0, 0), which belongs to the cell left and above
        {673, 378, 48, -48},
        {672, 379, -48, 48},
        {0, 0, -1008, -528},
    };
    BlankMap();
    editor_block_type = BLOCK_TYPE_GENERAL_1;
    for (const auto& c : cases) {
        Point(c.mx, c.my, true);
        EditorUpdate();
        Point(c.mx, c.my, false);
        EditorUpdate();
        const EDITOR_CELL* cell = FindAt(editor_current_map->blocks, c.x, c.y);
        ASSERT_NE(cell, nullptr) << "click at " << c.mx << "," << c.my;
        EXPECT_EQ(cell->type, BLOCK_TYPE_GENERAL_1);
    }
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 4);
}

TEST_F(EditorTest, PaintingOverABlockReplacesItWithoutASecondEntry) {
    BlankMap();
    editor_block_type = BLOCK_TYPE_GENERAL_0;
    Point(672, 378, true);
    EditorUpdate();
    editor_controls.blockList.selected = 3;
    EditorControlCommand(EDITOR_CONTROL_BLOCK_LIST, EDITOR_NOTIFY_SELCHANGE);
    for (int i = 0; i < 5; ++i) EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 1);
    EXPECT_EQ(FindAt(editor_current_map->blocks, -48, -48)->type, BLOCK_TYPE_03);

    // Choosing the empty kind keeps the earlier one in force.
    editor_controls.blockList.selected = 0;
    EditorControlCommand(EDITOR_CONTROL_BLOCK_LIST, EDITOR_NOTIFY_SELCHANGE);
    EXPECT_EQ(editor_block_type, BLOCK_TYPE_03);

    // The right button erases while held.
    Point(672, 378, false, true);
    EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 0);
}

TEST_F(EditorTest, KindZeroPlacesNothing) {
    BlankMap();
    Point(672, 378, true);
    for (int i = 0; i < 3; ++i) EditorUpdate();
    editor_mode = 1;
    for (int i = 0; i < 3; ++i) EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 0);
    EXPECT_EQ(UsedCount(editor_current_map->objects), 0);
}

TEST_F(EditorTest, AnObjectNeedsAPressOfTwoUpdates) {
    BlankMap();
    editor_controls.objectModeChecked = true;
    EditorControlCommand(EDITOR_CONTROL_OBJECT_MODE, EDITOR_NOTIFY_CLICKED);
    editor_object_type = GAME_OBJECT_TYPE_PLAYER;
    EXPECT_EQ(editor_mode, 1);

    // Client pixel (638, 345) is world (-48.6, -47.1), inside the cell centred on (-48, -48).
    Point(638, 345, true);
    EditorUpdate();
    Point(638, 345, false);
    EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->objects), 0);

    Point(638, 345, true);
    for (int i = 0; i < 6; ++i) EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->objects), 1);
    EXPECT_NE(FindAt(editor_current_map->objects, -48, -48), nullptr);

    // Removing an object also waits for the second update of the right button.
    Point(638, 345, false, true);
    EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->objects), 1);
    EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->objects), 0);
}

TEST_F(EditorTest, ClicksDoNotEditRightAfterTheGameWindowComesBack) {
    BlankMap();
    editor_block_type = BLOCK_TYPE_GENERAL_0;
    editor_foreground_frames = 0;
    Point(672, 378, true);
    for (int i = 0; i < 6; ++i) EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 0);
    EditorUpdate();
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 1);
}

TEST_F(EditorTest, WheelZoomsAndTheMiddleButtonResetsItFromTheNextUpdate) {
    mouse_live.scrollWheelValue = 360;
    EditorUpdate();
    EXPECT_NEAR(camera.zoom, 1.108f, 1e-6f);
    // The zoom is computed from the old base before the press moves it, so 1 shows one update later.
    mouse_live.middleButton = mouse_snapshot.middleButton = true;
    EditorUpdate();
    EXPECT_NEAR(camera.zoom, 1.108f, 1e-6f);
    EditorUpdate();
    EXPECT_FLOAT_EQ(camera.zoom, 1.0f);
    mouse_live.middleButton = mouse_snapshot.middleButton = false;
    mouse_live.scrollWheelValue = 480;
    EditorUpdate();
    EXPECT_NEAR(camera.zoom, 1.036f, 1e-6f);
}

// The wheel sum wraps around at 32 bits; the distance from the zoom base wraps with it instead of
// overflowing (this test runs in the UndefinedBehaviorSanitizer build too).
TEST_F(EditorTest, ZoomFollowsTheWheelAcrossTheWrapAround) {
    editor_zoom_base = 2147483000;
    mouse_live.scrollWheelValue = -2147483000;  // 1296 past the base, around the wrap
    EditorUpdate();
    EXPECT_NEAR(camera.zoom, 1.3888f, 1e-5f);
    editor_zoom_base = -2147483000;
    mouse_live.scrollWheelValue = 2147483000;  // 1296 before it
    EditorUpdate();
    EXPECT_NEAR(camera.zoom, 0.6112f, 1e-5f);
}

// A click shorter than one frame, as a touchpad tap gives: the frame after it paints once.
TEST_F(EditorTest, ATapBetweenTwoFramesPaintsOneCell) {
    BlankMap();
    editor_block_type = BLOCK_TYPE_GENERAL_0;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MOUSE_MOVE;
    event.x = 672;
    event.y = 378;
    PlatformEventDeliver(event);
    event.kind = PLATFORM_EVENT_MOUSE_BUTTON;
    event.button = 0;
    event.down = true;
    PlatformEventDeliver(event);
    event.down = false;
    PlatformEventDeliver(event);
    InputUpdate();
    EditorUpdate();
    EXPECT_NE(FindAt(editor_current_map->blocks, -48, -48), nullptr);
    EXPECT_EQ(editor_left_frames, 1);
    InputUpdate();
    EditorUpdate();
    EXPECT_EQ(editor_left_frames, 0);
    EXPECT_EQ(UsedCount(editor_current_map->blocks), 1);
}

TEST_F(EditorTest, TheLeftStickPansTheView) {
    pad_state.thumbLX = 32767;
    pad_state.thumbLY = -32767;
    EditorUpdate();
    EditorUpdate();
    EXPECT_FLOAT_EQ(camera.x, 60.0f);
    EXPECT_FLOAT_EQ(camera.y, -60.0f);
}

TEST_F(EditorTest, SizeOverlaysBlinkOffThreeFramesInThirty) {
    editor_view_size = true;
    // The shipped well: 82 cells, and an overlay for each when shown.
    struct {
        uint32_t frame;
        int32_t sprites;
    } cases[] = {{0, 82}, {1, 82}, {2, 82}, {3, 164}, {29, 164}, {30, 82}, {33, 164}};
    for (const auto& c : cases) {
        frame_counter = c.frame;
        RenderRecordStart();
        EditorDraw();
        RenderRecordStop();
        EXPECT_EQ(RenderRecordedCount(), c.sprites) << "frame " << c.frame;
    }
}

class EditorSaveTest : public EditorTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Enter());
        folder = scratch.path;
        ASSERT_EQ(mkdir("data", 0755), 0);
        EditorTest::SetUp();
    }

    void TearDown() override {
        EditorTest::TearDown();
        ASSERT_TRUE(scratch.Leave());
    }

    void HoldCtrlShift(bool down) {
        uint32_t message = down ? WM_KEYDOWN : WM_KEYUP;
        KeyboardProcessMessage(message, VK_CONTROL, 0);
        KeyboardProcessMessage(message, VK_SHIFT, static_cast<int64_t>(SCANCODE_LSHIFT) << 16);
    }

    std::string Committed(const char* name) { return ReadFile(std::string(VELMORA_SOURCE_DIR) + "/data/" + name); }

    ScratchFolder scratch{"velmora-editor"};
    std::string folder;
};

TEST_F(EditorSaveTest, CtrlShiftHeldFourUpdatesSavesOnTheFirstAndTheThird) {
    HoldCtrlShift(true);
    bool saved[4];
    for (bool& s : saved) {
        std::remove("data/gameMap_dataFile.h");
        EditorUpdate();
        s = Exists("data/gameMap_dataFile.h");
        // The save's box lets go of the keys; held through it, they are reported down again.
        if (s) HoldCtrlShift(true);
    }
    EXPECT_TRUE(saved[0]);
    EXPECT_FALSE(saved[1]);
    EXPECT_TRUE(saved[2]);
    EXPECT_FALSE(saved[3]);
    HoldCtrlShift(false);
}

TEST_F(EditorSaveTest, SavingTheShippedWellReproducesTheCommittedSources) {
    ASSERT_TRUE(MapSourceGenerate());
    EXPECT_EQ(ReadFile("data/gameMap_dataFile.h"), Committed("gameMap_dataFile.h"));
    EXPECT_EQ(ReadFile("data/gameMap_dataFile.cpp"), Committed("gameMap_dataFile.cpp"));
}

TEST_F(EditorSaveTest, OneBlockAndOnePlayerSaveAsTheWorkedExample) {
    EDITOR_MAP* map = editor_current_map;
    ASSERT_NE(map, nullptr);
    std::memset(map->blocks, 0, sizeof map->blocks);
    map->blocks[0] = {1, 48, -48, BLOCK_TYPE_GENERAL_0};
    map->objects[0] = {1, -48, 48, GAME_OBJECT_TYPE_PLAYER};
    ASSERT_TRUE(MapSourceGenerate());

    const std::string source = ReadFile("data/gameMap_dataFile.cpp");
    EXPECT_NE(source.find("\t\t\t\t{GAME_MAP_BLOCK_DAT gmbdtmp = {};gmbdtmp.x = 48;gmbdtmp.y = -48;"
                          "gmbdtmp.block = (int)BLOCK_TYPE_GENERAL_0;blockdatatmp[0] = gmbdtmp;}}\r\n"),
              std::string::npos);
    EXPECT_NE(source.find("if(objdatatmp != nullptr) {{GAME_MAP_OBJ_DAT gmodtmp = {};gmodtmp.x = -48;"
                          "gmodtmp.y = 48;gmodtmp.obj = (int)GAME_OBJECT_TYPE_PLAYER ;objdatatmp[0] = gmodtmp;}}\r\n"),
              std::string::npos);
    EXPECT_NE(source.find("gamemapblocktmp.count = 1;\r\n"), std::string::npos);
    EXPECT_NE(source.find("gamemapobjtmp.count = 1;\r\n"), std::string::npos);
    const std::string header = ReadFile("data/gameMap_dataFile.h");
    EXPECT_NE(header.find("enum GAME_MAP_DATA_ID {\r\n\tGAME_MAP_DATA_ID_PAZZLE_MAP,\r\n\tGAME_MAP_DATA_ID_MAX,\r\n};"),
              std::string::npos);
}

TEST_F(EditorSaveTest, AFailedSaveSaysSoAndKeepsTheOldSources) {
    {
        std::ofstream old("data/gameMap_dataFile.h", std::ios::binary);
        old << "old header";
    }
    // A folder the player made read-only is left alone, whoever runs the game (where the system
    // keeps a folder's read-only mark at all: Wine does not).
    if (FolderReadOnlyKept(folder)) {
        ASSERT_EQ(chmod("data", 0555), 0);
        EXPECT_FALSE(MapSourceGenerate());
        EXPECT_EQ(ReadFile("data/gameMap_dataFile.h"), "old header");
        ASSERT_EQ(chmod("data", 0755), 0);
    }
    // A header that is a folder cannot be replaced, and the save stops there: a source without its
    // header would not build.
    std::remove("data/gameMap_dataFile.h");
    ASSERT_EQ(mkdir("data/gameMap_dataFile.h", 0755), 0);
    EXPECT_FALSE(MapSourceGenerate());
    EXPECT_FALSE(Exists("data/gameMap_dataFile.cpp"));
    ASSERT_EQ(rmdir("data/gameMap_dataFile.h"), 0);
}

// An installed game run from any folder must not scatter map sources there.
TEST_F(EditorSaveTest, SavingOutsideASourceTreeIsRefusedAndWritesNothing) {
    ASSERT_EQ(rmdir("data"), 0);
    EXPECT_FALSE(MapSourceGenerate());
    EXPECT_FALSE(Exists("data"));
    EXPECT_FALSE(Exists("gameMap_dataFile.h"));
    ASSERT_EQ(mkdir("data", 0755), 0);
}

// The message boxes of a test, read back from a trace file.
class BoxLog {
public:
    BoxLog() {
        char pattern[] = "/tmp/velmora-boxes-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        named = pattern;
        TraceOpen(named.c_str());
        // The lines go to a temporary file beside it until the trace is closed.
        path = TraceWritingPath() ? TraceWritingPath() : named;
    }
    ~BoxLog() {
        TraceClose();
        std::remove(named.c_str());
    }
    // The box lines written since the last call.
    std::string Take() {
        std::string all = ReadFile(path);
        std::string fresh = all.substr(seen);
        seen = all.size();
        return fresh;
    }

private:
    std::string named, path;
    size_t seen = 0;
};

TEST_F(EditorTest, AddRefusesNamesThatWouldNotCompileAndSaysWhy) {
    const std::string longest(255, 'N');
    const std::string tooLong(256, 'L');
    struct {
        std::string name;
        bool added;
        const char* box;  // part of the one box shown, nullptr: no box
    } cases[] = {
        {"SECOND_WELL", true, "マップを追加しました"},
        {"SECOND_WELL", false, "同じ名前のマップがすでにあります"},  // repeats an existing map
        {"PAZZLE_MAP", false, "同じ名前のマップがすでにあります"},
        {"1ST", true, "マップを追加しました"},  // GAME_MAP_DATA_ID_1ST is a valid identifier
        {"007", true, "マップを追加しました"},
        {"MAX", false, "MAX"},  // GAME_MAP_DATA_ID_MAX closes the generated enumeration
        {"with space", false, "英数字と _ だけ"},
        {"quote\"", false, "英数字と _ だけ"},
        {"\xe5\x90\x8d\xe5\x89\x8d", false, "英数字と _ だけ"},
        {"_under_score9", true, "マップを追加しました"},
        {longest, true, "マップを追加しました"},
        {tooLong, false, "255"},
        {"", false, nullptr},
    };
    BoxLog boxes;
    for (const auto& c : cases) {
        int before = editor_controls.mapList.count;
        std::snprintf(editor_controls.nameField, sizeof editor_controls.nameField, "%s", c.name.c_str());
        EditorControlCommand(EDITOR_CONTROL_ADD, EDITOR_NOTIFY_CLICKED);
        EXPECT_EQ(editor_controls.mapList.count, before + (c.added ? 1 : 0)) << "name '" << c.name << "'";
        if (c.added) {
            EXPECT_STREQ(editor_controls.mapList.items[before], c.name.c_str());
        }
        std::string shown = boxes.Take();
        if (c.box) {
            EXPECT_NE(shown.find(c.box), std::string::npos) << "name '" << c.name << "': " << shown;
            EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
        } else {
            EXPECT_EQ(shown, "") << "name '" << c.name << "'";
        }
        // Adding never changes the map being edited or the selection.
        EXPECT_EQ(editor_controls.mapList.selected, 0);
        EXPECT_STREQ(editor_current_map->name, "PAZZLE_MAP");
    }
}

// The map list holds a fixed number of entries; ADD stops there with a message, so every map in the
// list can still be chosen.
TEST_F(EditorTest, AddStopsWhenTheMapListIsFull) {
    BoxLog boxes;
    for (int i = editor_controls.mapList.count; i < EDITOR_LIST_MAX; ++i) {
        std::snprintf(editor_controls.nameField, sizeof editor_controls.nameField, "MAP_%d", i);
        EditorControlCommand(EDITOR_CONTROL_ADD, EDITOR_NOTIFY_CLICKED);
    }
    ASSERT_EQ(editor_controls.mapList.count, EDITOR_LIST_MAX);
    boxes.Take();
    std::snprintf(editor_controls.nameField, sizeof editor_controls.nameField, "ONE_TOO_MANY");
    EditorControlCommand(EDITOR_CONTROL_ADD, EDITOR_NOTIFY_CLICKED);
    EXPECT_NE(boxes.Take().find("これ以上マップを追加できません"), std::string::npos);
    int maps = 0;
    for (EDITOR_MAP_NODE* node = editor_maps->first; node; node = node->next) ++maps;
    EXPECT_EQ(maps, EDITOR_LIST_MAX);
    // The last entry of the list is the last map.
    editor_controls.mapList.selected = EDITOR_LIST_MAX - 1;
    EditorControlCommand(EDITOR_CONTROL_MAP_LIST, EDITOR_NOTIFY_SELCHANGE);
    ASSERT_NE(editor_current_map, nullptr);
    EXPECT_STREQ(editor_current_map->name, ("MAP_" + std::to_string(EDITOR_LIST_MAX - 1)).c_str());
}

// Recorded control-window commands played back: each control takes the recorded state and acts as
// a click on it would; an entry the list does not have is not chosen.
TEST_F(EditorTest, ReplayedCommandsActAsTheClicksDid) {
    auto command = [](EDITOR_COMMAND which, int32_t x = 0, const char* text = nullptr) {
        PLATFORM_EVENT event = {};
        event.kind = PLATFORM_EVENT_EDITOR;
        event.button = which;
        event.x = x;
        event.text = text;
        EditorControlReplay(event);
    };
    command(EDITOR_COMMAND_ADD, 0, "REPLAYED");
    ASSERT_EQ(editor_controls.mapList.count, 2);
    EXPECT_STREQ(editor_controls.nameField, "REPLAYED");
    command(EDITOR_COMMAND_MAP, 1);
    ASSERT_NE(editor_current_map, nullptr);
    EXPECT_STREQ(editor_current_map->name, "REPLAYED");
    command(EDITOR_COMMAND_MAP, 2);  // no third map: the choice stays
    EXPECT_EQ(editor_controls.mapList.selected, 1);
    EXPECT_STREQ(editor_current_map->name, "REPLAYED");

    command(EDITOR_COMMAND_BLOCK, 3);
    EXPECT_EQ(editor_block_type, BLOCK_TYPE_03);
    command(EDITOR_COMMAND_BLOCK, 0);  // the empty kind keeps the earlier one
    EXPECT_EQ(editor_block_type, BLOCK_TYPE_03);
    command(EDITOR_COMMAND_BLOCK, BLOCK_TYPE_MAX);  // past the list
    EXPECT_EQ(editor_block_type, BLOCK_TYPE_03);
    command(EDITOR_COMMAND_OBJECT, GAME_OBJECT_TYPE_PLAYER);
    EXPECT_EQ(editor_object_type, GAME_OBJECT_TYPE_PLAYER);

    command(EDITOR_COMMAND_MODE, 1);
    EXPECT_EQ(editor_mode, 1);
    EXPECT_TRUE(editor_controls.objectModeChecked);
    EXPECT_FALSE(editor_controls.blockModeChecked);
    command(EDITOR_COMMAND_MODE, 0);
    EXPECT_EQ(editor_mode, 0);
    command(EDITOR_COMMAND_VIEW_SIZE, 1);
    EXPECT_TRUE(editor_view_size);
    EXPECT_TRUE(editor_controls.viewSizeChecked);
    command(EDITOR_COMMAND_VIEW_SIZE, 0);
    EXPECT_FALSE(editor_view_size);

    // The close question's default is Cancel: the game goes on.
    command(EDITOR_COMMAND_CLOSE);
    EXPECT_FALSE(PlatformQuitPending());
}

TEST_F(EditorTest, LeavingForgetsTheMaps) {
    EditorLeave();
    EXPECT_EQ(editor_current_map, nullptr);
    EXPECT_EQ(editor_maps, nullptr);
    EXPECT_FALSE(editor_controls.visible);
    // Drawing and updating without a map do nothing.
    RenderRecordStart();
    EditorDraw();
    RenderRecordStop();
    EXPECT_EQ(RenderRecordedCount(), 0);
    EditorEnter();
}

TEST(EditorEntryTest, F9OnTheTitleFadesIntoTheEditor) {
    InputClear();
    screen_fades[0].active = false;
    TitleUpdate();
    EXPECT_FALSE(screen_fades[0].active);
    KeyboardProcessMessage(WM_KEYDOWN, VK_F9, 0);
    TitleUpdate();
    ASSERT_TRUE(screen_fades[0].active);
    EXPECT_EQ(screen_fades[0].onMidpoint, &SceneEnterEditor);
    KeyboardProcessMessage(WM_KEYUP, VK_F9, 0);
    screen_fades[0].active = false;
}

// The control window as a developer sees it: run the game in the editor under a display, press F12
// over the control window and read back the picture it wrote.
TEST(EditorWindowTest, ControlWindowShowsItsControls) {
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null && command -v xwininfo >/dev/null") != 0) {
        GTEST_SKIP() << "no X display or no xdotool/xwininfo: the control window cannot be shown here";
    }
    ScratchFolder scratch("velmora-editor-window");
    ASSERT_FALSE(scratch.path.empty());
    const std::string folder = scratch.path;
    const std::string script =
        "cd " + folder + " && ln -s " VELMORA_SOURCE_DIR "/rom rom && "
        "{ SDL_AUDIODRIVER=dummy " VELMORA_EXE " --editor --frames 3000 >game.log 2>&1 & pid=$!; } && "
        "for i in $(seq 1 200); do win=$(xwininfo -root -tree | grep '\"velmora\".* 540x640+' | awk '{print $1}' | head -n 1); "
        "[ -n \"$win\" ] && xwininfo -id $win | grep -q IsViewable && break; sleep 0.1; done; sleep 1; "
        "xdotool windowfocus --sync $win key F12 && "
        "for i in $(seq 1 100); do [ -s editor_screenshot_0000.png ] && break; sleep 0.1; done; sleep 0.5; "
        "kill -9 $pid; wait $pid 2>/dev/null; true";
    ASSERT_EQ(std::system(script.c_str()), 0);
    const std::string png = folder + "/editor_screenshot_0000.png";
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no screenshot written; see " << folder << "/game.log";
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 640);
    auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * width + x) * 3; };
    // Plain window background away from the controls: light and grey.
    const unsigned char* plain = at(100, 120);
    EXPECT_GT(plain[0], 200);
    EXPECT_NEAR(plain[0], plain[2], 12);
    // The checked BLOCK radio button and the ADD button stand out in blue.
    for (const auto& p : {std::pair<int, int>{209, 369}, std::pair<int, int>{446, 30}}) {
        const unsigned char* c = at(p.first, p.second);
        EXPECT_GT(c[2], c[0] + 30) << "at " << p.first << "," << p.second;
    }
    // Some dark text (the labels) in the MAP SELECT row.
    int dark = 0;
    for (int x = 3; x < 90; ++x) {
        for (int y = 200; y < 215; ++y) dark += at(x, y)[0] < 100 ? 1 : 0;
    }
    EXPECT_GT(dark, 20);
    stbi_image_free(pixels);
    std::system(("rm -rf " + folder).c_str());
}

// What the browser panel was told, one line per call.
std::vector<std::string> panel_told;

const EDITOR_PANEL_OUTPUT panel_recorder = {
    .show = [](bool visible) { panel_told.push_back(visible ? "show" : "hide"); },
    .listFill =
        [](int32_t list, const EDITOR_LIST& entries) {
            std::string line = "fill " + std::to_string(list) + ":";
            for (int32_t i = 0; i < entries.count; ++i) line += std::string(" ") + entries.items[i];
            panel_told.push_back(line);
        },
    .listSelect =
        [](int32_t list, int32_t selected) {
            panel_told.push_back("select " + std::to_string(list) + " " + std::to_string(selected));
        },
    .checkSet =
        [](int32_t check, bool checked) {
            panel_told.push_back("check " + std::to_string(check) + " " + (checked ? "on" : "off"));
        },
};

class EditorPanelTest : public EditorTest {
protected:
    // The calls one sync makes.
    std::vector<std::string> Sync() {
        panel_told.clear();
        EditorPanelSync(shown, panel_recorder);
        return panel_told;
    }
    void Click(int32_t control, int32_t value = 0, const char* text = nullptr) {
        EditorPanelApply(shown, {control, value, text});
    }

    EDITOR_PANEL_SHOWN shown = {};
};

bool Told(const std::vector<std::string>& calls, const std::string& line) {
    return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// The first sync shows the whole window; after that only what changed is sent, and nothing when
// nothing did, since it runs after every frame.
TEST_F(EditorPanelTest, PanelIsFilledOnceThenToldOnlyWhatChanged) {
    std::vector<std::string> first = Sync();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "show");
    EXPECT_TRUE(Told(first, "fill 0: PAZZLE_MAP"));
    EXPECT_TRUE(Told(first, "select 0 0"));
    EXPECT_TRUE(Told(first, "select 1 0"));
    EXPECT_TRUE(Told(first, "select 2 0"));
    EXPECT_TRUE(Told(first, "check 0 on"));
    EXPECT_TRUE(Told(first, "check 1 off"));
    EXPECT_TRUE(Told(first, "check 2 off"));
    const std::string blockFill = "fill 1: " + std::string(block_type_names[0]);
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const std::string& l) { return l.rfind(blockFill, 0) == 0; }));
    EXPECT_EQ(Sync(), std::vector<std::string>{});

    // A map added by the editor itself (not through the panel) refills the map list alone and keeps the choice.
    std::snprintf(editor_controls.nameField, sizeof editor_controls.nameField, "SECOND");
    EditorControlCommand(EDITOR_CONTROL_ADD, EDITOR_NOTIFY_CLICKED);
    EXPECT_EQ(Sync(), (std::vector<std::string>{"fill 0: PAZZLE_MAP SECOND", "select 0 0"}));

    // Hidden by leaving the editor: told once, and nothing while it stays hidden.
    editor_controls.visible = false;
    EXPECT_EQ(Sync(), std::vector<std::string>{"hide"});
    EXPECT_EQ(Sync(), std::vector<std::string>{});
    editor_controls.visible = true;
    EXPECT_EQ(Sync(), std::vector<std::string>{"show"});
}

// The panel's clicks act as the desktop window's do, and what the panel already shows after a click
// is not sent back to it.
TEST_F(EditorPanelTest, PanelClicksActAsTheDesktopControls) {
    Sync();
    BoxLog boxes;
    Click(EDITOR_CONTROL_NAME, 0, "PANEL_WELL");
    EXPECT_STREQ(editor_controls.nameField, "PANEL_WELL");
    EXPECT_EQ(editor_controls.mapList.count, 1);  // typing adds nothing
    Click(EDITOR_CONTROL_ADD);
    ASSERT_EQ(editor_controls.mapList.count, 2);
    EXPECT_NE(boxes.Take().find("マップを追加しました"), std::string::npos);
    EXPECT_STREQ(editor_current_map->name, "PAZZLE_MAP");
    EXPECT_EQ(Sync(), (std::vector<std::string>{"fill 0: PAZZLE_MAP PANEL_WELL", "select 0 0"}));

    Click(EDITOR_CONTROL_MAP_LIST, 1);
    ASSERT_NE(editor_current_map, nullptr);
    EXPECT_STREQ(editor_current_map->name, "PANEL_WELL");
    EXPECT_EQ(Sync(), std::vector<std::string>{});

    struct {
        int32_t control, value;
        int32_t blockType, objectType, mode;
        bool viewSize;
    } steps[] = {
        {EDITOR_CONTROL_BLOCK_LIST, 3, BLOCK_TYPE_03, 0, 0, false},
        {EDITOR_CONTROL_BLOCK_LIST, 0, BLOCK_TYPE_03, 0, 0, false},  // the empty kind keeps the earlier one
        {EDITOR_CONTROL_BLOCK_LIST, BLOCK_TYPE_MAX, BLOCK_TYPE_03, 0, 0, false},  // not in the list
        {EDITOR_CONTROL_OBJECT_LIST, GAME_OBJECT_TYPE_PLAYER, BLOCK_TYPE_03, GAME_OBJECT_TYPE_PLAYER, 0, false},
        {EDITOR_CONTROL_OBJECT_MODE, 1, BLOCK_TYPE_03, GAME_OBJECT_TYPE_PLAYER, 1, false},
        {EDITOR_CONTROL_OBJECT_MODE, 1, BLOCK_TYPE_03, GAME_OBJECT_TYPE_PLAYER, 1, false},  // again: stays
        {EDITOR_CONTROL_VIEW_SIZE, 1, BLOCK_TYPE_03, GAME_OBJECT_TYPE_PLAYER, 1, true},
        {EDITOR_CONTROL_BLOCK_MODE, 1, BLOCK_TYPE_03, GAME_OBJECT_TYPE_PLAYER, 0, true},
        {EDITOR_CONTROL_VIEW_SIZE, 0, BLOCK_TYPE_03, GAME_OBJECT_TYPE_PLAYER, 0, false},
    };
    for (const auto& step : steps) {
        Click(step.control, step.value);
        SCOPED_TRACE("control " + std::to_string(step.control) + " value " + std::to_string(step.value));
        EXPECT_EQ(editor_block_type, step.blockType);
        EXPECT_EQ(editor_object_type, step.objectType);
        EXPECT_EQ(editor_mode, step.mode);
        EXPECT_EQ(editor_view_size, step.viewSize);
        EXPECT_EQ(editor_controls.blockModeChecked, step.mode == 0);
        EXPECT_EQ(editor_controls.objectModeChecked, step.mode == 1);
        EXPECT_EQ(Sync(), std::vector<std::string>{});
    }
    // A map choice past the end of the list is not taken.
    Click(EDITOR_CONTROL_MAP_LIST, 2);
    EXPECT_EQ(editor_controls.mapList.selected, 1);
    EXPECT_STREQ(editor_current_map->name, "PANEL_WELL");
    EXPECT_EQ(Sync(), std::vector<std::string>{});

    // Escape in the panel asks to close; the question's default is Cancel, and the game goes on.
    Click(EDITOR_PANEL_CLOSE);
    EXPECT_NE(boxes.Take().find("終了しますか？"), std::string::npos);
    EXPECT_FALSE(PlatformQuitPending());
}

// A name longer than a map name arrives whole and is refused with the message, not cut to fit.
TEST_F(EditorPanelTest, AnOverlongNameFromThePanelIsRefusedWhole) {
    const std::string tooLong(300, 'L');
    BoxLog boxes;
    Click(EDITOR_CONTROL_NAME, 0, tooLong.c_str());
    Click(EDITOR_CONTROL_ADD);
    EXPECT_EQ(editor_controls.mapList.count, 1);
    EXPECT_NE(boxes.Take().find("255"), std::string::npos);
    Click(EDITOR_CONTROL_NAME, 0, nullptr);  // a cleared field
    EXPECT_STREQ(editor_controls.nameField, "");
}

}  // namespace
