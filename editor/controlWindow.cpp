// The editor's control window contents and its command handler (adding maps, choosing kinds and modes),
// and the commands' words in replay lines.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/editor.h"
#include "platform/platform.h"

// Turns notifications from the editor's controls into changes of the editor's shared state: the
// current map, the block and object type, the mode and the view size. EditorControlCommand reads a
// control's value from editor_controls, so that record has to be up to date before the call. It
// records the command first and acts on it afterwards. Replay takes the same path:
// EditorControlReplay puts the recorded value into editor_controls and calls the same handler. The
// map list follows the order of the linked list in editor_maps, so an entry number is also a
// node's position there.
EDITOR_CONTROLS editor_controls;

// A full list drops the new entry silently. Longer text is cut to the item's size, and null text
// still takes up an entry, as an empty string, so later entries keep their numbers.
void EditorListAdd(EDITOR_LIST& list, const char* text) {
    if (list.count >= EDITOR_LIST_MAX) return;
    std::snprintf(list.items[list.count], sizeof list.items[0], "%s", text ? text : "");
    list.count += 1;
}

// Only the first call does anything, so calling it again keeps the user's selections. Since 0 is a
// real entry, -1 stands for no selection.
void EditorControlsCreate() {
    static bool created;
    if (created) return;
    created = true;
    editor_controls.mapList.selected = -1;
    editor_controls.blockList.selected = -1;
    editor_controls.objectList.selected = -1;
    editor_controls.blockModeChecked = true;
}

// Rebuilds the list from editor_maps and keeps the selection by position, not by name.
void EditorMapListRefresh() {
    int32_t keep = editor_controls.mapList.selected;
    editor_controls.mapList.count = 0;
    editor_controls.mapList.selected = -1;
    for (EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr; node; node = node->next) {
        EditorListAdd(editor_controls.mapList, node->map->name);
    }
    // With 3 maps a former choice of 2 stays 2; with no former choice (-1), or one past the new
    // end, entry 0 is taken. An empty list keeps -1.
    if (keep >= 0 && keep < editor_controls.mapList.count) {
        editor_controls.mapList.selected = keep;
    } else if (editor_controls.mapList.count > 0) {
        editor_controls.mapList.selected = 0;
    }
}

// The name becomes part of C identifiers in the saved map sources (GAME_MAP_DATA_ID_ + name), so
// after that prefix it must continue one: ASCII letters, digits and _, a digit first included.
static bool EditorNameIsIdentifierTail(const char* name) {
    // An empty name passes here, as the loop never runs; EditorMapAdd turns it away earlier.
    // "map_2" passes, "my-map" fails at the hyphen, and so does every byte of a multibyte UTF-8
    // character.
    for (const char* c = name; *c; ++c) {
        bool letter = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z');
        bool digit = *c >= '0' && *c <= '9';
        if (!letter && !digit && *c != '_') return false;
    }
    return true;
}

// Names whose identifier the generator writes itself: a map of that name would declare it twice.
static const char* const editor_reserved_names[] = {"MAX"};

// The comparison is exact and case-sensitive: "MAX" would clash with GAME_MAP_DATA_ID_MAX, while
// "max" is allowed.
static bool EditorNameReserved(const char* name) {
    for (const char* reserved : editor_reserved_names) {
        if (std::strcmp(name, reserved) == 0) return true;
    }
    return false;
}

static bool EditorNameTaken(const char* name) {
    for (EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr; node; node = node->next) {
        if (std::strcmp(node->map->name, name) == 0) return true;
    }
    return false;
}

// Counts the nodes themselves, because mapList.count stops at EDITOR_LIST_MAX and is only as fresh
// as the last refresh.
static int32_t EditorMapCount() {
    int32_t count = 0;
    for (EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr; node; node = node->next) ++count;
    return count;
}

// Checks the name field and says why a name cannot be added; true when it can.
static bool EditorNameAcceptable(const char* name) {
    // The first check that fails picks the message, so one box at most is shown. The length must
    // stay below the field's size to leave room for the terminator; otherwise the copy in
    // EditorMapAdd would cut the name after it had been checked for duplicates.
    const char* refusal = nullptr;
    if (std::strlen(name) >= sizeof(EDITOR_MAP::name)) {
        refusal = "マップ名は 255 文字までにしてください";
    } else if (!EditorNameIsIdentifierTail(name)) {
        refusal = "マップ名は英数字と _ だけにしてください";
    } else if (EditorNameReserved(name)) {
        refusal = "MAX はマップ名に使えません";
    } else if (EditorNameTaken(name)) {
        refusal = "同じ名前のマップがすでにあります";
    } else if (EditorMapCount() >= EDITOR_LIST_MAX) {
        // The map list shows this many entries; a map past them could never be chosen.
        refusal = "これ以上マップを追加できません";
    }
    if (refusal) PlatformMessageBox(refusal, " ", PLATFORM_MSGBOX_OK);
    return refusal == nullptr;
}

static void EditorMapAdd() {
    const char* name = editor_controls.nameField;
    // An empty name, or no map list at all, ends the command without a box.
    if (name[0] == '\0' || !editor_maps) return;
    if (!EditorNameAcceptable(name)) return;

    // calloc leaves every byte besides the name zero, so the new map starts out blank.
    EDITOR_MAP* map = static_cast<EDITOR_MAP*>(std::calloc(1, sizeof(EDITOR_MAP)));
    if (!map) return;
    std::snprintf(map->name, sizeof map->name, "%s", name);
    if (!EditorMapAppend(map)) return;

    EditorMapListRefresh();
    PlatformMessageBox("マップを追加しました", " ", PLATFORM_MSGBOX_OK);
}

// The choice words stand in the order of the recorded values: mode 0 is block and 1 is object,
// viewsize 0 is off and 1 is on.
static const PLATFORM_COMMAND_WORD editor_command_words[EDITOR_COMMAND_COUNT] = {
    {"add", PLATFORM_COMMAND_FIELD_TEXT, {},
     "editor add needs a map name (%XX for other bytes than letters, digits and _)"},
    {"map", PLATFORM_COMMAND_FIELD_ENTRY, {}, "editor list choice needs an entry number"},
    {"block", PLATFORM_COMMAND_FIELD_ENTRY, {}, "editor list choice needs an entry number"},
    {"object", PLATFORM_COMMAND_FIELD_ENTRY, {}, "editor list choice needs an entry number"},
    {"mode", PLATFORM_COMMAND_FIELD_CHOICE, {"block", "object"}, "editor mode needs block or object"},
    {"viewsize", PLATFORM_COMMAND_FIELD_CHOICE, {"off", "on"}, "editor viewsize needs on or off"},
    {"close", PLATFORM_COMMAND_FIELD_NONE, {}, nullptr},
};

const PLATFORM_COMMAND_TABLE editor_command_table = {
    editor_command_words, EDITOR_COMMAND_COUNT, "editor needs add, map, block, object, mode, viewsize or close"};

// The command as a recording writes it, with the state of the control it reads. Written before the
// command runs, so the answer of a box it shows follows it.
static void EditorCommandRecord(EDITOR_COMMAND command, int32_t value, const char* text = nullptr) {
    // Fields a command does not use stay zero. The text is handed on as a pointer, without a copy
    // made here.
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_EDITOR;
    event.button = command;
    event.x = value;
    event.text = text;
    PlatformEventRecord(event);
}

// Each case checks the notification before recording, so an ignored one leaves no line in the
// recording.
void EditorControlCommand(int32_t controlId, int32_t notification) {
    switch (controlId) {
    case EDITOR_CONTROL_ADD:
        if (notification != EDITOR_NOTIFY_CLICKED) break;
        // Recorded even if the name is then refused, so a replay meets the same refusal.
        EditorCommandRecord(EDITOR_COMMAND_ADD, 0, editor_controls.nameField);
        EditorMapAdd();
        break;
    case EDITOR_CONTROL_MAP_LIST:
        if (notification == EDITOR_NOTIFY_SELCHANGE && editor_controls.mapList.selected >= 0) {
            EditorCommandRecord(EDITOR_COMMAND_MAP, editor_controls.mapList.selected);
            EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr;
            // Steps one node per entry: selection 2 moves twice from the first node and lands on
            // the third. If the nodes run out first, the current map becomes null.
            for (int32_t k = editor_controls.mapList.selected; node && k > 0; --k) node = node->next;
            editor_current_map = node ? node->map : nullptr;
        }
        break;
    case EDITOR_CONTROL_BLOCK_LIST:
        if (notification != EDITOR_NOTIFY_SELCHANGE || editor_controls.blockList.selected < 0) break;
        EditorCommandRecord(EDITOR_COMMAND_BLOCK, editor_controls.blockList.selected);
        // Entry 0 is recorded but leaves the type as it was; any other entry number is itself the
        // type, so the list's order must match the type numbers.
        if (editor_controls.blockList.selected > 0) editor_block_type = editor_controls.blockList.selected;
        break;
    case EDITOR_CONTROL_OBJECT_LIST:
        if (notification != EDITOR_NOTIFY_SELCHANGE || editor_controls.objectList.selected < 0) break;
        EditorCommandRecord(EDITOR_COMMAND_OBJECT, editor_controls.objectList.selected);
        if (editor_controls.objectList.selected > 0) editor_object_type = editor_controls.objectList.selected;
        break;
    case EDITOR_CONTROL_BLOCK_MODE:
        if (notification == EDITOR_NOTIFY_CLICKED) {
            EditorCommandRecord(EDITOR_COMMAND_MODE, 0);
            // The two flags and editor_mode must change together, since exactly one mode is on at
            // a time.
            editor_controls.blockModeChecked = true;
            editor_controls.objectModeChecked = false;
            editor_mode = 0;
        }
        break;
    case EDITOR_CONTROL_OBJECT_MODE:
        if (notification == EDITOR_NOTIFY_CLICKED) {
            EditorCommandRecord(EDITOR_COMMAND_MODE, 1);
            editor_controls.blockModeChecked = false;
            editor_controls.objectModeChecked = true;
            editor_mode = 1;
        }
        break;
    case EDITOR_CONTROL_VIEW_SIZE:
        if (notification == EDITOR_NOTIFY_CLICKED) {
            // The flag is read here, not toggled, so the caller has to set it before sending the
            // click.
            EditorCommandRecord(EDITOR_COMMAND_VIEW_SIZE, editor_controls.viewSizeChecked ? 1 : 0);
            editor_view_size = editor_controls.viewSizeChecked;
        }
        break;
    default:
        break;
    }
}

// Only asks, with Cancel as the default answer; quitting is left to the caller.
bool EditorControlClose() {
    return PlatformMessageBox("終了しますか？", "確認", PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL) == PLATFORM_MSGBOX_ANSWER_OK;
}

// The request is recorded before the question, so a close that was cancelled is in the recording
// too.
void EditorControlCloseRequest() {
    EditorCommandRecord(EDITOR_COMMAND_CLOSE, 0);
    if (EditorControlClose()) PlatformQuitPost(0);
}

// A list takes a recorded choice only if it has that entry, as a click can only choose one it shows.
static bool EditorListChoose(EDITOR_LIST& list, int32_t entry) {
    // With 3 entries, 0 to 2 are accepted; anything else leaves the selection unchanged and the
    // caller skips the command.
    if (entry < 0 || entry >= list.count) return false;
    list.selected = entry;
    return true;
}

void EditorControlReplay(const PLATFORM_EVENT& event) {
    switch (event.button) {
    case EDITOR_COMMAND_ADD:
        // Missing text becomes an empty name, which EditorMapAdd then ignores.
        std::snprintf(editor_controls.nameField, sizeof editor_controls.nameField, "%s", event.text ? event.text : "");
        EditorControlCommand(EDITOR_CONTROL_ADD, EDITOR_NOTIFY_CLICKED);
        break;
    case EDITOR_COMMAND_MAP:
        if (EditorListChoose(editor_controls.mapList, event.x))
            EditorControlCommand(EDITOR_CONTROL_MAP_LIST, EDITOR_NOTIFY_SELCHANGE);
        break;
    case EDITOR_COMMAND_BLOCK:
        if (EditorListChoose(editor_controls.blockList, event.x))
            EditorControlCommand(EDITOR_CONTROL_BLOCK_LIST, EDITOR_NOTIFY_SELCHANGE);
        break;
    case EDITOR_COMMAND_OBJECT:
        if (EditorListChoose(editor_controls.objectList, event.x))
            EditorControlCommand(EDITOR_CONTROL_OBJECT_LIST, EDITOR_NOTIFY_SELCHANGE);
        break;
    case EDITOR_COMMAND_MODE:
        // Any value other than 0 chooses object mode.
        EditorControlCommand(event.x ? EDITOR_CONTROL_OBJECT_MODE : EDITOR_CONTROL_BLOCK_MODE, EDITOR_NOTIFY_CLICKED);
        break;
    case EDITOR_COMMAND_VIEW_SIZE:
        // Set before the command, because the handler takes the new view size from this flag.
        editor_controls.viewSizeChecked = event.x != 0;
        EditorControlCommand(EDITOR_CONTROL_VIEW_SIZE, EDITOR_NOTIFY_CLICKED);
        break;
    case EDITOR_COMMAND_CLOSE: EditorControlCloseRequest(); break;
    default: break;
    }
}
