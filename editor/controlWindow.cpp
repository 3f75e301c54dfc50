// The editor's control window contents and its command handler: adding maps, choosing kinds and modes.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/editor.h"
#include "platform/platform.h"

EDITOR_CONTROLS editor_controls;

void EditorListAdd(EDITOR_LIST& list, const char* text) {
    if (list.count >= EDITOR_LIST_MAX) return;
    std::snprintf(list.items[list.count], sizeof list.items[0], "%s", text ? text : "");
    list.count += 1;
}

void EditorControlsCreate() {
    static bool created;
    if (created) return;
    created = true;
    editor_controls.mapList.selected = -1;
    editor_controls.blockList.selected = -1;
    editor_controls.objectList.selected = -1;
    editor_controls.blockModeChecked = true;
}

void EditorMapListRefresh() {
    int32_t keep = editor_controls.mapList.selected;
    editor_controls.mapList.count = 0;
    editor_controls.mapList.selected = -1;
    for (EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr; node; node = node->next) {
        EditorListAdd(editor_controls.mapList, node->map->name);
    }
    if (keep >= 0 && keep < editor_controls.mapList.count) {
        editor_controls.mapList.selected = keep;
    } else if (editor_controls.mapList.count > 0) {
        editor_controls.mapList.selected = 0;
    }
}

// The name becomes part of C identifiers in the saved map sources, so it must be one itself.
static bool EditorNameIsIdentifier(const char* name) {
    if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (const char* c = name; *c; ++c) {
        if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_')) return false;
    }
    return true;
}

static bool EditorNameTaken(const char* name) {
    for (EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr; node; node = node->next) {
        if (std::strcmp(node->map->name, name) == 0) return true;
    }
    return false;
}

static void EditorMapAdd() {
    char name[256];
    std::snprintf(name, sizeof name, "%s", editor_controls.nameField);
    if (name[0] == '\0' || !editor_maps) return;
    if (!EditorNameIsIdentifier(name)) {
        PlatformMessageBox("マップ名は英字か _ で始まり、英数字と _ だけにしてください", " ", PLATFORM_MSGBOX_OK);
        return;
    }
    if (EditorNameTaken(name)) {
        PlatformMessageBox("同じ名前のマップがすでにあります", " ", PLATFORM_MSGBOX_OK);
        return;
    }

    EDITOR_MAP* map = static_cast<EDITOR_MAP*>(std::calloc(1, sizeof(EDITOR_MAP)));
    if (!map) return;
    std::snprintf(map->name, sizeof map->name, "%s", name);
    if (!EditorMapAppend(map)) return;

    EditorMapListRefresh();
    PlatformMessageBox("マップを追加しました", " ", PLATFORM_MSGBOX_OK);
}

void EditorControlCommand(int32_t controlId, int32_t notification) {
    switch (controlId) {
    case EDITOR_CONTROL_ADD:
        if (notification == EDITOR_NOTIFY_CLICKED) EditorMapAdd();
        break;
    case EDITOR_CONTROL_MAP_LIST:
        if (notification == EDITOR_NOTIFY_SELCHANGE && editor_controls.mapList.selected >= 0) {
            EDITOR_MAP_NODE* node = editor_maps ? editor_maps->first : nullptr;
            for (int32_t k = editor_controls.mapList.selected; node && k > 0; --k) node = node->next;
            editor_current_map = node ? node->map : nullptr;
        }
        break;
    case EDITOR_CONTROL_BLOCK_LIST:
        if (notification == EDITOR_NOTIFY_SELCHANGE && editor_controls.blockList.selected > 0) {
            editor_block_type = editor_controls.blockList.selected;
        }
        break;
    case EDITOR_CONTROL_OBJECT_LIST:
        if (notification == EDITOR_NOTIFY_SELCHANGE && editor_controls.objectList.selected > 0) {
            editor_object_type = editor_controls.objectList.selected;
        }
        break;
    case EDITOR_CONTROL_BLOCK_MODE:
        if (notification == EDITOR_NOTIFY_CLICKED) {
            editor_controls.blockModeChecked = true;
            editor_controls.objectModeChecked = false;
            editor_mode = 0;
        }
        break;
    case EDITOR_CONTROL_OBJECT_MODE:
        if (notification == EDITOR_NOTIFY_CLICKED) {
            editor_controls.blockModeChecked = false;
            editor_controls.objectModeChecked = true;
            editor_mode = 1;
        }
        break;
    case EDITOR_CONTROL_VIEW_SIZE:
        if (notification == EDITOR_NOTIFY_CLICKED) editor_view_size = editor_controls.viewSizeChecked;
        break;
    default:
        break;
    }
}

bool EditorControlClose() {
    return PlatformMessageBox("終了しますか？", "確認", PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL) == PLATFORM_MSGBOX_ANSWER_OK;
}
