// The editor's control window as a page panel: what the panel reports, and what it is told to show.
#pragma once

#include <cstdint>

#include "editor/editor.h"

// One thing the player did in the panel, in the order it happened. control is an EDITOR_CONTROL_ID
// or EDITOR_PANEL_CLOSE; value is the chosen entry of a list or the check box's new state; text is
// the name field's new contents (EDITOR_CONTROL_NAME only).
constexpr int32_t EDITOR_PANEL_CLOSE = -1;

struct EDITOR_PANEL_EVENT {
    int32_t control;
    int32_t value;
    const char* text;
};

// What the panel shows now, as last told; only differences from the portable state are sent.
struct EDITOR_PANEL_SHOWN {
    bool synced;       // the lists and checks have been sent once
    bool visibleTold;  // the panel has been shown or hidden once
    bool visible;
    EDITOR_LIST lists[3];  // map, block kind, object kind
    bool checks[3];        // BLOCK, OBJECT, VIEW SIZE
};

// How the panel is told; the page's script behind it on the web, a recorder in the tests.
struct EDITOR_PANEL_OUTPUT {
    void (*show)(bool visible);
    // list: 0 maps, 1 block kinds, 2 object kinds; its entries replaced by these.
    void (*listFill)(int32_t list, const EDITOR_LIST& entries);
    void (*listSelect)(int32_t list, int32_t selected);
    // check: 0 BLOCK, 1 OBJECT, 2 VIEW SIZE.
    void (*checkSet)(int32_t check, bool checked);
};

// The panel's event into the controls' state, then the portable command handler, as a click on
// the desktop window does. What the panel already shows is noted, so it is not sent back.
void EditorPanelApply(EDITOR_PANEL_SHOWN& shown, const EDITOR_PANEL_EVENT& event);
// Once a frame: what the editor changed in the controls' state reaches the panel.
void EditorPanelSync(EDITOR_PANEL_SHOWN& shown, const EDITOR_PANEL_OUTPUT& output);
