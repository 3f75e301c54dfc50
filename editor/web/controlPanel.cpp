// The editor's page panel without the page: its events into the controls' state, and that state back out.
#include "editor/web/controlPanel.h"

#include <cstdio>
#include <cstring>

static EDITOR_LIST& EditorPanelList(int32_t index) {
    return index == 0 ? editor_controls.mapList : index == 1 ? editor_controls.blockList : editor_controls.objectList;
}

void EditorPanelApply(EDITOR_PANEL_SHOWN& shown, const EDITOR_PANEL_EVENT& event) {
    switch (event.control) {
    case EDITOR_CONTROL_NAME:
        // The field is read only when ADD is clicked, like the desktop's edit control.
        std::snprintf(editor_controls.nameField, sizeof editor_controls.nameField, "%s", event.text ? event.text : "");
        return;
    case EDITOR_CONTROL_ADD:
    case EDITOR_CONTROL_BLOCK_MODE:
    case EDITOR_CONTROL_OBJECT_MODE:
        if (event.control != EDITOR_CONTROL_ADD) {
            // The panel's radio pair has already moved to the one clicked.
            shown.checks[0] = event.control == EDITOR_CONTROL_BLOCK_MODE;
            shown.checks[1] = event.control == EDITOR_CONTROL_OBJECT_MODE;
        }
        EditorControlCommand(event.control, EDITOR_NOTIFY_CLICKED);
        return;
    case EDITOR_CONTROL_MAP_LIST:
    case EDITOR_CONTROL_BLOCK_LIST:
    case EDITOR_CONTROL_OBJECT_LIST: {
        const int32_t index = event.control - EDITOR_CONTROL_MAP_LIST;
        EDITOR_LIST& list = EditorPanelList(index);
        // A choice the list no longer holds (it changed under the player's click) is not taken.
        if (event.value < 0 || event.value >= list.count) return;
        list.selected = event.value;
        shown.lists[index].selected = event.value;
        EditorControlCommand(event.control, EDITOR_NOTIFY_SELCHANGE);
        return;
    }
    case EDITOR_CONTROL_VIEW_SIZE:
        editor_controls.viewSizeChecked = event.value != 0;
        shown.checks[2] = editor_controls.viewSizeChecked;
        EditorControlCommand(EDITOR_CONTROL_VIEW_SIZE, EDITOR_NOTIFY_CLICKED);
        return;
    case EDITOR_PANEL_CLOSE: EditorControlCloseRequest(); return;
    default: return;
    }
}

static void EditorPanelListSync(EDITOR_PANEL_SHOWN& shown, int32_t index, const EDITOR_PANEL_OUTPUT& output) {
    const EDITOR_LIST& list = EditorPanelList(index);
    EDITOR_LIST& seen = shown.lists[index];
    bool same = shown.synced && seen.count == list.count;
    for (int32_t i = 0; same && i < list.count; ++i) same = std::strcmp(seen.items[i], list.items[i]) == 0;
    if (!same) {
        output.listFill(index, list);
        for (int32_t i = 0; i < list.count; ++i) std::memcpy(seen.items[i], list.items[i], sizeof seen.items[i]);
        seen.count = list.count;
        // A refilled list shows no choice until it is told one.
        seen.selected = -2;
    }
    if (seen.selected != list.selected) {
        output.listSelect(index, list.selected);
        seen.selected = list.selected;
    }
}

void EditorPanelSync(EDITOR_PANEL_SHOWN& shown, const EDITOR_PANEL_OUTPUT& output) {
    if (!shown.visibleTold || shown.visible != editor_controls.visible) {
        output.show(editor_controls.visible);
        shown.visible = editor_controls.visible;
        shown.visibleTold = true;
    }
    // Hidden, the panel keeps what it showed; it is brought up to date when it shows again.
    if (!editor_controls.visible) return;
    for (int32_t list = 0; list < 3; ++list) EditorPanelListSync(shown, list, output);
    const bool checks[3] = {editor_controls.blockModeChecked, editor_controls.objectModeChecked,
                            editor_controls.viewSizeChecked};
    for (int32_t check = 0; check < 3; ++check) {
        if (shown.synced && shown.checks[check] == checks[check]) continue;
        output.checkSet(check, checks[check]);
        shown.checks[check] = checks[check];
    }
    shown.synced = true;
}
