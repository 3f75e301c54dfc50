// Map editor: enumeration name tables, the control window, the editor scene, the map source generator.
#pragma once

#include <cstdint>
#include <string>

extern const char* block_type_names[128];
extern const char* game_object_type_names[128];

constexpr int EDITOR_CELL_COUNT = 1024;

// One placement slot: a board cell (BLOCK_TYPE) or an object start position (GAME_OBJECT_TYPE).
struct EDITOR_CELL {
    uint8_t used;
    int32_t x, y;
    int32_t type;
};

struct EDITOR_MAP {
    char name[256];
    EDITOR_CELL objects[EDITOR_CELL_COUNT];
    EDITOR_CELL blocks[EDITOR_CELL_COUNT];
};

struct EDITOR_MAP_NODE {
    EDITOR_MAP* map;
    EDITOR_MAP_NODE* next;
};

// Head of the list of maps being edited, in creation order.
struct EDITOR_MAP_LIST {
    EDITOR_MAP_NODE* first;
};

extern EDITOR_MAP_LIST* editor_maps;
extern EDITOR_MAP* editor_current_map;
extern int32_t editor_mode;  // 0 blocks, 1 objects
extern int32_t editor_block_type;
extern int32_t editor_object_type;
extern bool editor_view_size;
extern int32_t editor_left_frames, editor_right_frames;
extern bool editor_zoom_latch;
extern bool editor_saved_last_frame;
extern uint32_t editor_foreground_frames;
extern int32_t editor_zoom_base;

// The control window's contents, kept portable: the SDL window draws them and feeds commands back.
constexpr int EDITOR_LIST_MAX = 256;

struct EDITOR_LIST {
    int32_t count;
    int32_t selected;  // -1: nothing selected
    char items[EDITOR_LIST_MAX][256];
};

enum EDITOR_CONTROL_ID : int32_t {
    EDITOR_CONTROL_NAME = 0,
    EDITOR_CONTROL_ADD = 1,
    EDITOR_CONTROL_MAP_LIST = 2,
    EDITOR_CONTROL_BLOCK_LIST = 3,
    EDITOR_CONTROL_OBJECT_LIST = 4,
    EDITOR_CONTROL_BLOCK_MODE = 5,
    EDITOR_CONTROL_OBJECT_MODE = 6,
    EDITOR_CONTROL_VIEW_SIZE = 7,
};

constexpr int32_t EDITOR_NOTIFY_CLICKED = 0;
constexpr int32_t EDITOR_NOTIFY_SELCHANGE = 1;

// Longer than a map name may be, so that an over-long name is refused with a message, not cut.
constexpr int EDITOR_NAME_FIELD_SIZE = 1024;

struct EDITOR_CONTROLS {
    char nameField[EDITOR_NAME_FIELD_SIZE];
    EDITOR_LIST mapList;
    EDITOR_LIST blockList;
    EDITOR_LIST objectList;
    bool blockModeChecked;
    bool objectModeChecked;
    bool viewSizeChecked;
    bool visible;
};

extern EDITOR_CONTROLS editor_controls;

// The control window: its command handler and close confirmation (true: the game ends).
void EditorControlsCreate();
void EditorListAdd(EDITOR_LIST& list, const char* text);
bool EditorMapAppend(EDITOR_MAP* map);  // to the end of editor_maps; frees the map when it cannot
void EditorControlCommand(int32_t controlId, int32_t notification);
bool EditorControlClose();
// The window's close request (Escape or its close button): recorded, asked, and on OK the game ends.
void EditorControlCloseRequest();
// The control window's commands as a recording writes them (the event's button), with the state of the
// control each reads (the event's x or text).
enum EDITOR_COMMAND : int32_t {
    EDITOR_COMMAND_ADD = 0,     // text: the name field
    EDITOR_COMMAND_MAP,         // x: the map list entry chosen (0 is the first)
    EDITOR_COMMAND_BLOCK,       // x: the block kind list entry chosen
    EDITOR_COMMAND_OBJECT,      // x: the object kind list entry chosen
    EDITOR_COMMAND_MODE,        // x: 0 the BLOCK button, 1 the OBJECT button
    EDITOR_COMMAND_VIEW_SIZE,   // x: 1 when VIEW SIZE is checked after the click
    EDITOR_COMMAND_CLOSE,       // the window's close request (Escape or its close button)
    EDITOR_COMMAND_COUNT,
};
// Their words and fields in replay lines ("editor add NAME"), in EDITOR_COMMAND order; the run hands
// them to the replay lines before a replay is read or a recording written.
struct PLATFORM_COMMAND_TABLE;
extern const PLATFORM_COMMAND_TABLE editor_command_table;
// A recorded command played back: the control takes the recorded state, then the command runs.
struct PLATFORM_EVENT;
void EditorControlReplay(const PLATFORM_EVENT& event);

// The editor scene.
void EditorEnter();
void EditorUpdate();
void EditorDraw();
void EditorLeave();
void EditorMapListRefresh();

// The control window (the build's backend): its native events and its per-frame drawing.
void EditorWindowProcessEvent(const void* sdlEvent);
void EditorWindowDraw();
// After a save that wrote both map sources: the page's panel offers them as downloads; the desktop
// windows have nothing to add.
void EditorWindowSaved();

// Writes data/gameMap_dataFile.h and .cpp from the editor's maps; false when a file could not be written.
bool MapSourceGenerate();
// The names of the two files every save writes into data/, in the order they are written.
extern const char* const map_source_names[2];

// The map source generator's input: one placement slot, and one map with its slots in slot order.
// Unused slots are skipped, so the entries are numbered by used slot.
struct MAP_SOURCE_SLOT {
    bool used;
    int32_t x;
    int32_t y;
    int32_t type;  // BLOCK_TYPE for a block slot, GAME_OBJECT_TYPE for an object slot
};

struct MAP_SOURCE_MAP {
    const char* name;
    const MAP_SOURCE_SLOT* blocks;
    int32_t blockSlotCount;
    const MAP_SOURCE_SLOT* objects;
    int32_t objectSlotCount;
};

// Builds the texts of gameMap_dataFile.h and gameMap_dataFile.cpp (CR LF, comments in code page 932).
void MapSourceBuild(const MAP_SOURCE_MAP* maps, int32_t mapCount, std::string& header, std::string& source);
// Saves both files into `folder` ("data" for the game) together, or neither: false, with a line on stderr
// naming what stopped it. MapSourceGenerate saves the editor's maps through it.
bool MapSourceSave(const MAP_SOURCE_MAP* maps, int32_t mapCount, const char* folder);
// Whether the working directory is a source tree (it has a data/ folder): the only place map sources
// are saved, since they are compiled into the next build.
bool MapSourceTreePresent();
// At start-up in a source tree: a save of data/ that a kill cut short is finished, or its strays removed,
// before the game reads or writes anything there. `folder` as for MapSourceSave.
void MapSourceRecover(const char* folder);
