// The editor's control window on Windows: real Win32 controls on "GameWindow_Edit", feeding the same
// portable command handler as the other platforms, and refilled from the portable control state.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "platform/platform.h"
#include "platform/win32/win32Native.h"

// Creates native child controls when the window is created and keeps them in step with
// editor_controls in both directions. Window messages carry the player's changes in: the control's
// state is copied to the portable record, then the command handler runs. Once a frame,
// EditorWindowDraw carries the editor's changes out. Copies of what the controls last showed lie
// between the two, so that only differences are sent. Until the first full pass after creation,
// those copies are ignored and everything is sent.
struct EDITOR_WIN32_CONTROL {
    int32_t id;
    const wchar_t* windowClass;
    const wchar_t* text;
    DWORD style;
    int x, y, w, h;
};

// Each id is also the index into editor_win32_handles, so ids must stay within 0 to 7. A combo
// box's height of 300 includes its dropped list. WS_GROUP on BLOCK starts the group in which the
// two automatic radio buttons clear each other.
static const EDITOR_WIN32_CONTROL editor_win32_controls[] = {
    {EDITOR_CONTROL_NAME, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 200, 2, 300, 20},
    {EDITOR_CONTROL_ADD, L"BUTTON", L"ADD", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 440, 25, 60, 20},
    {EDITOR_CONTROL_MAP_LIST, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 200, 200, 300, 300},
    {EDITOR_CONTROL_BLOCK_LIST, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 200, 300, 300, 300},
    {EDITOR_CONTROL_OBJECT_LIST, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 200, 330, 300, 300},
    {EDITOR_CONTROL_BLOCK_MODE, L"BUTTON", L"BLOCK", WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 200, 360, 100, 20},
    {EDITOR_CONTROL_OBJECT_MODE, L"BUTTON", L"OBJECT", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 300, 360, 100, 20},
    {EDITOR_CONTROL_VIEW_SIZE, L"BUTTON", L"VIEW SIZE", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 3, 500, 100, 20},
};

// Labels are painted text, not child windows, so a press on one still drags the window.
struct EDITOR_WIN32_LABEL {
    const wchar_t* text;
    int x, y;
};

static const EDITOR_WIN32_LABEL editor_win32_labels[] = {
    {L"MAP ADD", 2, 2}, {L"MAP SELECT", 3, 200}, {L"SET BLOCK", 3, 300}, {L"SET OBJECT", 3, 330}, {L"SET MODE", 3, 360},
};

static HWND editor_win32_handles[8];
// What the controls show, as last copied from the portable state; refilled only when it changes.
static EDITOR_LIST editor_win32_shown[3];
// In the order BLOCK, OBJECT, VIEW SIZE, matching the indexes passed to EditorWin32CheckSet.
static bool editor_win32_shown_checks[3];
// While false, the shown copies count as unknown and every list and check is sent.
static bool editor_win32_synced;

// Gives null for an id out of range and for a control not yet created; EditorWindowDraw uses the
// latter as its test for readiness.
static HWND EditorWin32Control(int32_t id) { return id >= 0 && id < 8 ? editor_win32_handles[id] : nullptr; }

// The index is the control id minus EDITOR_CONTROL_MAP_LIST, and also selects the entry of
// editor_win32_shown.
static EDITOR_LIST& EditorWin32List(int32_t index) {
    return index == 0 ? editor_controls.mapList : index == 1 ? editor_controls.blockList : editor_controls.objectList;
}

static void EditorWin32Create(HWND window) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const EDITOR_WIN32_CONTROL& c : editor_win32_controls) {
        // For a child window the menu argument holds the control id, which comes back in the low
        // word of WM_COMMAND's wParam.
        editor_win32_handles[c.id] = CreateWindowExW(0, c.windowClass, c.text, c.style, c.x, c.y, c.w, c.h, window,
                                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), instance,
                                                     nullptr);
    }
    SendMessageW(EditorWin32Control(EDITOR_CONTROL_BLOCK_MODE), BM_SETCHECK, BST_CHECKED, 0);
    // New combo boxes are empty, so whatever the shown copies hold no longer describes them.
    editor_win32_synced = false;
}

static void EditorWin32Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    for (const EDITOR_WIN32_LABEL& label : editor_win32_labels) {
        TextOutW(dc, label.x, label.y, label.text, lstrlenW(label.text));
    }
    EndPaint(window, &paint);
}

// The controls' state into the portable record, then the portable command handler.
static void EditorWin32Command(int32_t id, int32_t notification) {
    switch (id) {
    case EDITOR_CONTROL_NAME:
        // The field is copied at each edit, so the portable name is current before ADD is clicked.
        // No command is sent for typing.
        if (notification == EN_CHANGE) {
            wchar_t text[256];
            GetWindowTextW(EditorWin32Control(EDITOR_CONTROL_NAME), text, 256);
            // The length -1 converts the terminator too. When the UTF-8 text does not fit, the
            // call returns 0 and the name becomes empty rather than cut short.
            if (!WideCharToMultiByte(CP_UTF8, 0, text, -1, editor_controls.nameField,
                                     sizeof editor_controls.nameField, nullptr, nullptr))
                editor_controls.nameField[0] = '\0';
        }
        return;
    case EDITOR_CONTROL_MAP_LIST:
    case EDITOR_CONTROL_BLOCK_LIST:
    case EDITOR_CONTROL_OBJECT_LIST: {
        // Combo boxes also report opening, closing and focus changes; only a new choice counts.
        if (notification != CBN_SELCHANGE) return;
        const int32_t list = id - EDITOR_CONTROL_MAP_LIST;
        const int32_t k = static_cast<int32_t>(SendMessageW(EditorWin32Control(id), CB_GETCURSEL, 0, 0));
        // The choice goes into both the portable list and the shown copy, so the next frame does
        // not send it back to the box.
        EditorWin32List(list).selected = k;
        editor_win32_shown[list].selected = k;
        break;
    }
    // An automatic check box has already switched itself when its click arrives, so its state is
    // read, not toggled.
    case EDITOR_CONTROL_VIEW_SIZE:
        editor_controls.viewSizeChecked =
            SendMessageW(EditorWin32Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
        editor_win32_shown_checks[2] = editor_controls.viewSizeChecked;
        break;
    // ADD and the two radio buttons have no state to copy here; their notification goes straight
    // to the command handler.
    default: break;
    }
    EditorControlCommand(id, notification);
}

void EditorWindowProcessEvent(const void* nativeEvent) {
    // The const is cast away because the answer is written back into the message through handled
    // and result.
    WIN32_WINDOW_MESSAGE* m = static_cast<WIN32_WINDOW_MESSAGE*>(const_cast<void*>(nativeEvent));
    switch (m->message) {
    case WM_CREATE:
        EditorWin32Create(m->window);
        m->handled = true;
        m->result = 0;
        break;
    case WM_PAINT:
        // The labels, then the default painting.
        EditorWin32Paint(m->window);
        break;
    case WM_COMMAND:
        // Escape inside a control arrives as the dialog's cancel command, which has no control behind it.
        if (m->lParam == 0 && LOWORD(m->wParam) == IDCANCEL) {
            // Escape goes through WM_CLOSE, so it ends in the same request as closing the window.
            SendMessageW(m->window, WM_CLOSE, 0, 0);
        } else if (m->lParam != 0) {
            EditorWin32Command(LOWORD(m->wParam), HIWORD(m->wParam));
        }
        m->handled = true;
        m->result = 0;
        break;
    case WM_CLOSE:
        // The whole game ends after the player's OK; the request is recorded, as on Linux.
        EditorControlCloseRequest();
        // Marked as handled because the default answer to WM_CLOSE destroys the window.
        m->handled = true;
        m->result = 0;
        break;
    case WM_KEYDOWN:
        // Covers Escape while the window itself has the keyboard focus rather than one of its
        // controls.
        if (m->wParam == VK_ESCAPE) SendMessageW(m->window, WM_CLOSE, 0, 0);
        break;
    case WM_NCHITTEST: {
        // Captionless: any free point of the client area drags the window.
        LRESULT hit = DefWindowProcW(m->window, m->message, m->wParam, m->lParam);
        m->handled = true;
        m->result = hit == HTCLIENT ? HTCAPTION : hit;
        break;
    }
    default: break;
    }
}

static void EditorWin32ListFill(int32_t index) {
    const EDITOR_LIST& list = EditorWin32List(index);
    EDITOR_LIST& shown = editor_win32_shown[index];
    HWND box = EditorWin32Control(EDITOR_CONTROL_MAP_LIST + index);
    bool same = editor_win32_synced && shown.count == list.count;
    // Stops at the first differing entry; one difference refills the whole box.
    for (int32_t i = 0; same && i < list.count; i++) same = std::strcmp(shown.items[i], list.items[i]) == 0;
    if (!same) {
        SendMessageW(box, CB_RESETCONTENT, 0, 0);
        for (int32_t i = 0; i < list.count; i++) {
            wchar_t text[256];
            Win32Widen(list.items[i], text, 256);
            SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            std::memcpy(shown.items[i], list.items[i], sizeof shown.items[i]);
        }
        shown.count = list.count;
        // -2 is neither an index nor the -1 of no selection, so the test below resends the choice
        // after a refill. With entry 3 selected, -2 differs from 3 and CB_SETCURSEL gets 3.
        shown.selected = -2;
    }
    if (shown.selected != list.selected) {
        // An index of -1 clears the box. Setting the selection this way raises no CBN_SELCHANGE,
        // so it does not come back as a player's choice.
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(list.selected), 0);
        shown.selected = list.selected;
    }
}

// index picks the shown copy and id the control, so the two must name the same button.
static void EditorWin32CheckSet(int32_t index, int32_t id, bool checked) {
    if (editor_win32_synced && editor_win32_shown_checks[index] == checked) return;
    SendMessageW(EditorWin32Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    editor_win32_shown_checks[index] = checked;
}

// Once a frame: what the editor scene changed in the portable state reaches the controls. Nothing
// is sent unless something changed.
void EditorWindowDraw() {
    // While hidden, the shown copies stay as they were, and the first visible frame sends whatever
    // has changed since.
    if (!editor_controls.visible || !EditorWin32Control(EDITOR_CONTROL_MAP_LIST)) return;
    for (int32_t list = 0; list < 3; list++) EditorWin32ListFill(list);
    EditorWin32CheckSet(0, EDITOR_CONTROL_BLOCK_MODE, editor_controls.blockModeChecked);
    EditorWin32CheckSet(1, EDITOR_CONTROL_OBJECT_MODE, editor_controls.objectModeChecked);
    EditorWin32CheckSet(2, EDITOR_CONTROL_VIEW_SIZE, editor_controls.viewSizeChecked);
    // Set only after the lists and checks, since both read it to decide whether their copies can
    // be compared.
    editor_win32_synced = true;
}

// The saved files are already where the developer's build reads them.
void EditorWindowSaved() {}
