// The platform layer's portable side: backend dispatch, quit flag, message boxes, event delivery.
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

const PLATFORM_BACKEND* platform_backend = &platform_backend_headless;
bool platform_game_active = true;
PLATFORM_CALLBACKS platform_callbacks;

static bool platform_quit_pending;
static int32_t platform_exit_code;

// The scripted pad of a replay, and whether PlatformPadRead reports it instead of the device.
static bool platform_pad_scripted;
static bool platform_pad_connected;
static PAD_STATE platform_pad_script;

// Where the pointer was last reported, for button messages that carry no position of their own.
static int32_t platform_mouse_x, platform_mouse_y;
static uint64_t platform_mouse_buttons;
// The wParam flag of each button, left, right, middle.
static const uint64_t platform_mouse_button_flags[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};

static PLATFORM_OUTPUT platform_record_output;
static FILE* platform_record_file;
static bool platform_record_failed;

void PlatformCallbacksSet(const PLATFORM_CALLBACKS& callbacks) { platform_callbacks = callbacks; }

bool PlatformInit(const PLATFORM_CALLBACKS& callbacks) {
    PlatformCallbacksSet(callbacks);
    platform_backend = run_options.headless ? &platform_backend_headless : platform_backend_windowed;
    platform_quit_pending = false;
    platform_exit_code = 0;
    platform_game_active = true;
    return platform_backend->init();
}

static char platform_windows_failure[256];

bool PlatformWindowsCreate() {
    platform_windows_failure[0] = '\0';
    return platform_backend->windowsCreate();
}

const char* PlatformWindowsCreateFailure() { return platform_windows_failure; }

void PlatformWindowsCreateFailureSet(const char* reason) {
    snprintf(platform_windows_failure, sizeof platform_windows_failure, "%s", reason ? reason : "");
}

void PlatformShutdown() {
    PlatformRecordClose();
    platform_backend->shutdown();
}

void* PlatformWindowHandle(PLATFORM_WINDOW window) { return platform_backend->windowHandle(window); }

void PlatformShowWindow(PLATFORM_WINDOW window, bool show) { platform_backend->windowShow(window, show); }

bool PlatformWindowIsForeground(PLATFORM_WINDOW window) { return platform_backend->windowIsForeground(window); }

uint32_t PlatformTicks() { return platform_backend->ticks(); }

void PlatformWaitEvents(uint32_t timeoutMs) { platform_backend->waitEvents(timeoutMs); }

bool PlatformPumpOne() { return platform_backend->pumpOne(); }

void PlatformFrameDone() { platform_backend->frameDone(); }

bool PlatformFrameLoopRun(bool (*step)(), int (*end)()) {
    if (!platform_backend->frameLoopRun) return false;
    platform_backend->frameLoopRun(step, end);
    return true;
}

void PlatformQuitPost(int32_t exitCode) {
    if (platform_quit_pending) return;
    platform_quit_pending = true;
    platform_exit_code = exitCode;
}

bool PlatformQuitPending() { return platform_quit_pending; }

int32_t PlatformExitCode() { return platform_exit_code; }

static PLATFORM_MSGBOX_SCRIPT platform_msgbox_script;

void PlatformMessageBoxScript(PLATFORM_MSGBOX_SCRIPT script) { platform_msgbox_script = script; }

static bool MessageBoxOffers(PLATFORM_MSGBOX_BUTTONS buttons, PLATFORM_MSGBOX_ANSWER answer) {
    switch (buttons) {
    case PLATFORM_MSGBOX_OK: return answer == PLATFORM_MSGBOX_ANSWER_OK;
    case PLATFORM_MSGBOX_OKCANCEL:
    case PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL:
        return answer == PLATFORM_MSGBOX_ANSWER_OK || answer == PLATFORM_MSGBOX_ANSWER_CANCEL;
    case PLATFORM_MSGBOX_RETRYCANCEL:
        return answer == PLATFORM_MSGBOX_ANSWER_RETRY || answer == PLATFORM_MSGBOX_ANSWER_CANCEL;
    }
    return false;
}

PLATFORM_MSGBOX_ANSWER PlatformMessageBoxDefault(PLATFORM_MSGBOX_BUTTONS buttons) {
    switch (buttons) {
    case PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL: return PLATFORM_MSGBOX_ANSWER_CANCEL;
    case PLATFORM_MSGBOX_RETRYCANCEL: return PLATFORM_MSGBOX_ANSWER_RETRY;
    default: return PLATFORM_MSGBOX_ANSWER_OK;
    }
}

// A box is modal: while one is open the game window takes no input of its own (a native box may still
// pass it an activation or a close), so nothing reaches the game or the recording before it closes.
static int32_t platform_msgbox_depth;

static void KeyEventDeliver(const PLATFORM_EVENT& event);
static void MouseButtonDeliver(int32_t button, bool down);

// The box took the releases of whatever was held when it came up. Everything counts as let go when
// it closes, as a focus loss does; a replay, which shows no box, lets go at the very same moment, so
// the recording needs no line for it and both runs save, quit or attack alike afterwards.
static void HeldInputRelease() {
    if (!platform_callbacks.keyHeld || !platform_callbacks.windowProc) return;
    for (int32_t vk = 1; vk < 255; vk++) {
        if (!platform_callbacks.keyHeld(vk)) continue;
        PLATFORM_EVENT up = {};
        up.kind = PLATFORM_EVENT_KEY;
        up.key = vk;
        KeyEventDeliver(up);
    }
    for (int32_t button = 0; button < 3; button++) {
        if (platform_mouse_buttons & platform_mouse_button_flags[button]) MouseButtonDeliver(button, false);
    }
}

PLATFORM_MSGBOX_ANSWER PlatformMessageBox(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons) {
    PLATFORM_MSGBOX_ANSWER answer = PLATFORM_MSGBOX_ANSWER_OK;
    bool scripted = platform_msgbox_script && platform_msgbox_script(&answer) && MessageBoxOffers(buttons, answer);
    platform_msgbox_depth += 1;
    if (!scripted) answer = platform_backend->messageBox(text ? text : "", caption ? caption : "", buttons);
    platform_msgbox_depth -= 1;
    if (platform_msgbox_depth == 0) HeldInputRelease();
    // The trace keeps one line per box: a line break of the text is written as \n.
    char line[512];
    size_t length = 0;
    for (const char* c = text ? text : ""; *c && length + 2 < sizeof line; ++c) {
        if (*c == '\n') line[length++] = '\\', line[length++] = 'n';
        else line[length++] = *c;
    }
    line[length] = '\0';
    TraceWrite("msgbox \"%s\" \"%s\" %s", caption ? caption : "", line, PlatformMessageBoxAnswerName(answer));
    // Recorded in the order the boxes came, so a replay can answer each as the player did.
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MSGBOX;
    event.button = answer;
    PlatformEventRecord(event);
    return answer;
}

void PlatformPadScriptEnable(bool scripted) {
    platform_pad_scripted = scripted;
    platform_pad_connected = false;
    memset(&platform_pad_script, 0, sizeof(platform_pad_script));
}

void PlatformPadRead(PAD_STATE* state) {
    if (!platform_pad_scripted) {
        platform_backend->padRead(state);
        return;
    }
    if (platform_pad_connected) {
        *state = platform_pad_script;
    } else {
        memset(state, 0, sizeof(*state));
    }
}

// ---- Key and pad button names.
struct PLATFORM_NAME {
    const char* name;
    int32_t value;
};

static const PLATFORM_NAME platform_key_names[] = {
    {"SPACE", 0x20},    {"LSHIFT", 0xA0}, {"RSHIFT", 0xA1}, {"LCONTROL", 0xA2}, {"RCONTROL", 0xA3},
    {"LMENU", 0xA4},    {"RMENU", 0xA5},  {"RETURN", 0x0D}, {"BACK", 0x08},     {"ESCAPE", 0x1B},
    {"DELETE", 0x2E},   {"INSERT", 0x2D}, {"TAB", 0x09},    {"LEFT", 0x25},     {"UP", 0x26},
    {"RIGHT", 0x27},    {"DOWN", 0x28},   {"F1", 0x70},     {"F2", 0x71},       {"F3", 0x72},
    {"F4", 0x73},       {"F5", 0x74},     {"F6", 0x75},     {"F7", 0x76},       {"F8", 0x77},
    {"F9", 0x78},       {"F10", 0x79},    {"MINUS", 0xBD},  {"PLUS", 0xBB},     {"SUBTRACT", 0x6D},
    {"ADD", 0x6B},
};

static const PLATFORM_NAME platform_pad_names[] = {
    {"A", 0x1000},     {"B", 0x2000},    {"X", 0x4000},      {"Y", 0x8000},       {"START", 0x0010},
    {"BACK", 0x0020},  {"UP", 0x0001},   {"DOWN", 0x0002},   {"LEFT", 0x0004},    {"RIGHT", 0x0008},
    {"LTHUMB", 0x0040}, {"RTHUMB", 0x0080},
};

int32_t PlatformKeyFromName(const char* name) {
    if (!name || !name[0]) return -1;
    if (!name[1] && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) return name[0];
    for (const PLATFORM_NAME& entry : platform_key_names) {
        if (strcmp(entry.name, name) == 0) return entry.value;
    }
    return -1;
}

const char* PlatformKeyName(int32_t vk) {
    // Letters and digits are their own one-character names.
    static const char* const single = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static char singles[36][2];
    for (int i = 0; i < 36; i++) {
        if (single[i] == vk) {
            singles[i][0] = single[i];
            singles[i][1] = 0;
            return singles[i];
        }
    }
    for (const PLATFORM_NAME& entry : platform_key_names) {
        if (entry.value == vk) return entry.name;
    }
    return nullptr;
}

uint16_t PlatformPadButtonFromName(const char* name) {
    if (!name) return 0;
    for (const PLATFORM_NAME& entry : platform_pad_names) {
        if (strcmp(entry.name, name) == 0) return static_cast<uint16_t>(entry.value);
    }
    return 0;
}

const char* PlatformPadButtonName(uint16_t bit) {
    for (const PLATFORM_NAME& entry : platform_pad_names) {
        if (entry.value == bit) return entry.name;
    }
    return nullptr;
}

// In PLATFORM_MSGBOX_ANSWER order.
static const char* const platform_msgbox_answer_names[] = {"ok", "cancel", "retry"};
// In PLATFORM_EDITOR_COMMAND order.
static const char* const platform_editor_command_names[PLATFORM_EDITOR_COMMAND_COUNT] = {
    "add", "map", "block", "object", "mode", "viewsize", "close",
};

static int32_t WordIndex(const char* const* words, int32_t count, const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < count; i++) {
        if (strcmp(words[i], name) == 0) return i;
    }
    return -1;
}

int32_t PlatformMessageBoxAnswerFromName(const char* name) { return WordIndex(platform_msgbox_answer_names, 3, name); }

const char* PlatformMessageBoxAnswerName(PLATFORM_MSGBOX_ANSWER answer) {
    return answer >= 0 && answer < 3 ? platform_msgbox_answer_names[answer] : "ok";
}

int32_t PlatformEditorCommandFromName(const char* name) {
    return WordIndex(platform_editor_command_names, PLATFORM_EDITOR_COMMAND_COUNT, name);
}

const char* PlatformEditorCommandName(int32_t command) {
    return command >= 0 && command < PLATFORM_EDITOR_COMMAND_COUNT ? platform_editor_command_names[command] : nullptr;
}

// ---- Recording.
bool PlatformRecordOpen(const char* path) {
    PlatformRecordClose();
    platform_record_failed = false;
    // Through a temporary file moved over the one named at the end: an earlier recording stays whole
    // until this one is.
    if (!PlatformOutputOpen(&platform_record_output, path)) return false;
    platform_record_file = static_cast<FILE*>(platform_record_output.file);
    fprintf(platform_record_file, "# velmora input recording\n");
    return true;
}

// The outcome stays until the next open, so the shut-down may close the file before main asks.
bool PlatformRecordClose() {
    if (platform_record_file && !PlatformOutputClose(&platform_record_output, true)) platform_record_failed = true;
    platform_record_file = nullptr;
    return !platform_record_failed;
}

void PlatformEventRecord(const PLATFORM_EVENT& event) {
    FILE* f = platform_record_file;
    if (!f) return;
    // An event that arrives between frames is seen by the next frame, whose number the game gives.
    static char line[PLATFORM_REPLAY_LINE_MAX];
    if (PlatformReplayLineWrite(platform_callbacks.frameNumber(), event, line, sizeof line)) fputs(line, f);
    fflush(f);
}

// ---- Delivery as window messages.
static int64_t MousePositionParam() {
    return static_cast<int64_t>((static_cast<uint32_t>(platform_mouse_y & 0xFFFF) << 16) |
                                static_cast<uint32_t>(platform_mouse_x & 0xFFFF));
}

static void KeyEventDeliver(const PLATFORM_EVENT& event) {
    int32_t vk = event.key;
    if (vk < 0 || vk > 255) return;
    uint32_t scan = 0;
    bool extended = false;
    uint64_t wParam = static_cast<uint64_t>(vk);
    // Win32 reports the sided modifiers as the generic key; the side is in the scan code or extended bit.
    switch (vk) {
    case VK_LSHIFT: wParam = VK_SHIFT; scan = SCANCODE_LSHIFT; break;
    case VK_RSHIFT: wParam = VK_SHIFT; scan = SCANCODE_RSHIFT; break;
    case VK_LCONTROL: wParam = VK_CONTROL; scan = 0x1D; break;
    case VK_RCONTROL: wParam = VK_CONTROL; scan = 0x1D; extended = true; break;
    case VK_LMENU: wParam = VK_MENU; scan = 0x38; break;
    case VK_RMENU: wParam = VK_MENU; scan = 0x38; extended = true; break;
    case VK_INSERT: scan = 0x52; extended = true; break;
    case VK_DELETE: scan = 0x53; extended = true; break;
    default: break;
    }
    bool altHeld = platform_callbacks.keyHeld(VK_LMENU) || platform_callbacks.keyHeld(VK_RMENU);
    bool sys = wParam == VK_MENU || altHeld || vk == 0x79;  // Alt itself, Alt combinations, F10
    uint64_t lParam = 1u | (scan << 16) | (extended ? 1u << 24 : 0u);
    if (altHeld || (wParam == VK_MENU && event.down)) lParam |= 1u << 29;
    if (!event.down) lParam |= (1u << 30) | (1u << 31);
    else if (event.repeat) lParam |= 1u << 30;
    uint32_t message = event.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    platform_callbacks.windowProc(message, wParam, static_cast<int64_t>(lParam));
}

static void MouseButtonDeliver(int32_t button, bool down) {
    static const uint32_t down_messages[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const uint32_t up_messages[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    if (down) platform_mouse_buttons |= platform_mouse_button_flags[button];
    else platform_mouse_buttons &= ~platform_mouse_button_flags[button];
    platform_callbacks.windowProc(down ? down_messages[button] : up_messages[button], platform_mouse_buttons,
                                  MousePositionParam());
}

void PlatformEventDeliver(const PLATFORM_EVENT& event) {
    if (platform_msgbox_depth > 0) return;
    PlatformEventRecord(event);
    switch (event.kind) {
    case PLATFORM_EVENT_KEY: KeyEventDeliver(event); break;
    case PLATFORM_EVENT_MOUSE_MOVE:
        platform_mouse_x = event.x;
        platform_mouse_y = event.y;
        platform_callbacks.windowProc(WM_MOUSEMOVE, platform_mouse_buttons, MousePositionParam());
        break;
    case PLATFORM_EVENT_MOUSE_BUTTON:
        if (event.button >= 0 && event.button <= 2) MouseButtonDeliver(event.button, event.down);
        break;
    case PLATFORM_EVENT_MOUSE_WHEEL: {
        uint64_t wParam = (static_cast<uint64_t>(static_cast<uint16_t>(event.delta)) << 16) | platform_mouse_buttons;
        platform_callbacks.windowProc(WM_MOUSEWHEEL, wParam, MousePositionParam());
        break;
    }
    case PLATFORM_EVENT_PAD_CONNECT:
        platform_pad_connected = true;
        break;
    case PLATFORM_EVENT_PAD_DISCONNECT:
        platform_pad_connected = false;
        memset(&platform_pad_script, 0, sizeof(platform_pad_script));
        break;
    case PLATFORM_EVENT_PAD_BUTTON:
        if (event.down) platform_pad_script.buttons |= static_cast<uint16_t>(event.button);
        else platform_pad_script.buttons &= static_cast<uint16_t>(~event.button);
        platform_pad_script.packetNumber += 1;
        break;
    case PLATFORM_EVENT_PAD_STICK:
        platform_pad_script.thumbLX = static_cast<int16_t>(event.x);
        platform_pad_script.thumbLY = static_cast<int16_t>(event.y);
        platform_pad_script.packetNumber += 1;
        break;
    case PLATFORM_EVENT_FOCUS:
        // Losing activation lets go of every button, as the window stops seeing their releases.
        if (!event.down) platform_mouse_buttons = 0;
        platform_game_active = event.down;
        platform_callbacks.windowProc(WM_ACTIVATEAPP, event.down ? 1u : 0u, 0);
        break;
    case PLATFORM_EVENT_CLOSE: platform_callbacks.windowProc(WM_CLOSE, 0, 0); break;
    // Answers, seeds, editor commands and the starting settings go to the boxes, the block manager,
    // the editor and the settings: the replay hands them there itself.
    case PLATFORM_EVENT_MSGBOX:
    case PLATFORM_EVENT_SEED:
    case PLATFORM_EVENT_EDITOR:
    case PLATFORM_EVENT_SETTINGS:
    case PLATFORM_EVENT_KIND_COUNT: break;
    }
}
