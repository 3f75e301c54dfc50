// The editor's control window in the browser: the page's panel (web/editor.js), fed from and feeding
// the same portable control state as the desktop windows; a save offers both map sources as downloads.
#include <emscripten.h>

#include <cstdio>

#include "editor/editor.h"
#include "editor/web/controlPanel.h"
#include "platform/platform.h"

// The page's side. Without editor.js on the page each call does nothing and the panel reports nothing.
EM_JS(void, EditorWebShow, (int visible), {
    if (window.velmoraEditor) window.velmoraEditor.show(visible != 0);
});
EM_JS(void, EditorWebListClear, (int list), {
    if (window.velmoraEditor) window.velmoraEditor.listClear(list);
});
EM_JS(void, EditorWebListAdd, (int list, const char* text), {
    if (window.velmoraEditor) window.velmoraEditor.listAdd(list, UTF8ToString(text));
});
EM_JS(void, EditorWebListSelect, (int list, int selected), {
    if (window.velmoraEditor) window.velmoraEditor.listSelect(list, selected);
});
EM_JS(void, EditorWebCheckSet, (int check, int checked), {
    if (window.velmoraEditor) window.velmoraEditor.checkSet(check, checked != 0);
});
// The oldest event the panel queued: 1 and its fields written, or 0 when there is none.
EM_JS(int, EditorWebTake, (int32_t* control, int32_t* value, char* text, int textSize), {
    var panel = window.velmoraEditor;
    if (!panel || panel.queue.length == 0) return 0;
    var event = panel.queue.shift();
    HEAP32[control >> 2] = event.control;
    HEAP32[value >> 2] = event.value;
    stringToUTF8(event.text, text, textSize);
    return 1;
});
// The file exactly as written into the working folder, handed to the page as a download.
EM_JS(void, EditorWebOffer, (const char* path, const char* name, int download), {
    if (!window.velmoraEditor) return;
    var bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (e) {
        return;
    }
    window.velmoraEditor.offer(UTF8ToString(name), bytes, download != 0);
});

static void EditorWebPanelShow(bool visible) { EditorWebShow(visible ? 1 : 0); }

static void EditorWebPanelListFill(int32_t list, const EDITOR_LIST& entries) {
    EditorWebListClear(list);
    for (int32_t i = 0; i < entries.count; ++i) EditorWebListAdd(list, entries.items[i]);
}

static void EditorWebPanelListSelect(int32_t list, int32_t selected) { EditorWebListSelect(list, selected); }

static void EditorWebPanelCheckSet(int32_t check, bool checked) { EditorWebCheckSet(check, checked ? 1 : 0); }

static const EDITOR_PANEL_OUTPUT editor_web_output = {
    .show = EditorWebPanelShow,
    .listFill = EditorWebPanelListFill,
    .listSelect = EditorWebPanelListSelect,
    .checkSet = EditorWebPanelCheckSet,
};

static EDITOR_PANEL_SHOWN editor_web_shown;
// The name field's text of the event being taken; as long as the portable field, so that an
// over-long name arrives whole and is refused with its message.
static char editor_web_text[EDITOR_NAME_FIELD_SIZE];

// The panel's events reach the game through the queue EditorWindowDraw takes, not as native events.
void EditorWindowProcessEvent(const void*) {}

// After every frame, as the desktop windows draw theirs: the player's clicks since the last frame,
// in order, then what the editor changed shown in the panel.
void EditorWindowDraw() {
    int32_t control = 0;
    int32_t value = 0;
    while (EditorWebTake(&control, &value, editor_web_text, sizeof editor_web_text)) {
        EditorPanelApply(editor_web_shown, {control, value, editor_web_text});
    }
    EditorPanelSync(editor_web_shown, editor_web_output);
}

void EditorWindowSaved() {
    char path[64];
    for (const char* name : map_source_names) {
        std::snprintf(path, sizeof path, "data/%s", name);
        // Under --headless no download is started; the files stay readable in the page.
        EditorWebOffer(path, name, run_options.headless ? 0 : 1);
    }
}
