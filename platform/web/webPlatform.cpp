// The browser backend: the page's canvas as the game window, its keyboard, mouse, wheel, focus and
// visibility events as window messages, the Gamepad API as the pad, the browser's own boxes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/web/web.h"

// The browser hands events over between animation frames; they wait here until the pump takes them,
// as a native queue holds them on the desktop. A full queue drops the newest.
constexpr int32_t WEB_EVENT_QUEUE = 256;
static PLATFORM_EVENT web_events[WEB_EVENT_QUEUE];
static int32_t web_event_first, web_event_count;

static void WebEventQueue(const PLATFORM_EVENT& event) {
    if (web_event_count >= WEB_EVENT_QUEUE) return;
    web_events[(web_event_first + web_event_count) % WEB_EVENT_QUEUE] = event;
    web_event_count += 1;
}

// With a replay the scripted events stand in for live input.
static bool WebLive() { return run_options.replayPath == nullptr; }

// ---- Keys: KeyboardEvent.code (the key's place, whatever the layout) to the Windows virtual keys.
struct WEB_KEY {
    const char* code;
    int32_t vk;
};

static const WEB_KEY web_keys[] = {
    {"ShiftLeft", VK_LSHIFT},   {"ShiftRight", VK_RSHIFT},   {"ControlLeft", VK_LCONTROL},
    {"ControlRight", VK_RCONTROL}, {"AltLeft", VK_LMENU},    {"AltRight", VK_RMENU},
    {"Enter", VK_RETURN},       {"NumpadEnter", VK_RETURN},  {"Backspace", VK_BACK},
    {"Tab", 0x09},              {"Escape", VK_ESCAPE},       {"Space", VK_SPACE},
    {"PageUp", 0x21},           {"PageDown", 0x22},          {"End", 0x23},
    {"Home", 0x24},             {"ArrowLeft", VK_LEFT},      {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},   {"ArrowDown", VK_DOWN},      {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},      {"CapsLock", 0x14},          {"Pause", 0x13},
    {"Minus", VK_OEM_MINUS},    {"Equal", VK_OEM_PLUS},      {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadAdd", VK_ADD},
};

static int32_t WebKeyToVk(const EmscriptenKeyboardEvent& key) {
    const char* code = key.code;
    if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && !code[4]) return code[3];
    if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && !code[6]) return code[5];
    if (code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        const int number = atoi(code + 1);
        if (number >= 1 && number <= 12) return 0x70 + number - 1;
    }
    for (const WEB_KEY& entry : web_keys) {
        if (strcmp(entry.code, code) == 0) return entry.vk;
    }
    // The key that types + with Shift, by what it types, as Windows calls it VK_OEM_PLUS on any layout.
    if (strcmp(key.key, "+") == 0 && !(code[0] == 'N' && strncmp(code, "Numpad", 6) == 0)) return VK_OEM_PLUS;
    return 0;
}

static void WebFullscreenToggle() {
    EmscriptenFullscreenChangeEvent state;
    if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen) {
        emscripten_exit_fullscreen();
        return;
    }
    // The page's own element goes fullscreen (the canvas with its letterbox), not the canvas stretched.
    EM_ASM({
        var page = document.getElementById("velmora-stage") || document.documentElement;
        if (page.requestFullscreen) page.requestFullscreen().catch(function() {});
    });
}

// F12's picture is written into the page's own memory: once the frame is drawn it is offered to the
// player as a download as well.
static bool web_screenshot_offer;

static EM_BOOL WebKeyEvent(int type, const EmscriptenKeyboardEvent* key, void*) {
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // F11 and F12 belong to the window itself: fullscreen and a numbered screenshot. Both are the
    // browser's own keys otherwise, so the page keeps them.
    if (strcmp(key->code, "F11") == 0) {
        if (down && !key->repeat) WebFullscreenToggle();
        return EM_TRUE;
    }
    if (strcmp(key->code, "F12") == 0) {
        if (down && !key->repeat) {
            PlatformScreenshotNumberedRequest();
            WebPictureWanted();
            web_screenshot_offer = true;
        }
        return EM_TRUE;
    }
    // The HTML panel of the editor takes its own typing.
    if (EM_ASM_INT({ var a = document.activeElement; return a && (a.tagName == "INPUT" || a.tagName == "SELECT" || a.tagName == "TEXTAREA") ? 1 : 0; }))
        return EM_FALSE;
    const int32_t vk = WebKeyToVk(*key);
    if (vk <= 0) return EM_FALSE;
    if (WebLive()) {
        PLATFORM_EVENT event = {};
        event.kind = PLATFORM_EVENT_KEY;
        event.key = vk;
        event.down = down;
        event.repeat = key->repeat != 0;
        WebEventQueue(event);
    }
    // Space, the arrows and the rest would scroll the page or move the browser's focus.
    return EM_TRUE;
}

// ---- Mouse: the canvas's CSS pixels to its drawing pixels, then back through the renderer's letterbox
// to the 1344 x 756 client space.
static void WebMouseToClient(double cssX, double cssY, int32_t* cx, int32_t* cy) {
    double cssW = 0, cssH = 0;
    int dw = 0, dh = 0;
    emscripten_get_element_css_size(WEB_CANVAS, &cssW, &cssH);
    emscripten_get_canvas_element_size(WEB_CANVAS, &dw, &dh);
    int32_t lx = 0, ly = 0, lw = 0, lh = 0;
    if (cssW > 0 && cssH > 0 && dw > 0 && dh > 0) platform_callbacks.letterbox(dw, dh, &lx, &ly, &lw, &lh);
    if (lw <= 0 || lh <= 0) {
        *cx = static_cast<int32_t>(cssX);
        *cy = static_cast<int32_t>(cssY);
        return;
    }
    const double px = cssX * dw / cssW, py = cssY * dh / cssH;
    *cx = static_cast<int32_t>(std::floor((px - lx) * CLIENT_WIDTH / lw));
    *cy = static_cast<int32_t>(std::floor((py - ly) * CLIENT_HEIGHT / lh));
}

static int32_t web_mouse_x = -1, web_mouse_y = -1;

static void WebMouseMoveQueue(int32_t x, int32_t y) {
    if (x == web_mouse_x && y == web_mouse_y) return;
    web_mouse_x = x;
    web_mouse_y = y;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MOUSE_MOVE;
    event.x = x;
    event.y = y;
    WebEventQueue(event);
}

// The buttons pressed on the canvas: their releases count wherever they happen, as a window that
// captured the mouse sees them.
static uint32_t web_mouse_held;

// DOM buttons: 0 left, 1 middle, 2 right.
static int32_t WebMouseButton(unsigned short button) {
    return button == 0 ? 0 : button == 2 ? 1 : button == 1 ? 2 : -1;
}

static void WebMouseButtonQueue(int32_t button, bool down) {
    if (down) web_mouse_held |= 1u << button;
    else web_mouse_held &= ~(1u << button);
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MOUSE_BUTTON;
    event.button = button;
    event.down = down;
    WebEventQueue(event);
}

static EM_BOOL WebCanvasMouseEvent(int type, const EmscriptenMouseEvent* mouse, void*) {
    if (!WebLive()) return EM_FALSE;
    int32_t x = 0, y = 0;
    WebMouseToClient(mouse->targetX, mouse->targetY, &x, &y);
    // The press position arrives with the press, as Win32 packs it into the button message.
    WebMouseMoveQueue(x, y);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const int32_t button = WebMouseButton(mouse->button);
    if (button < 0) return EM_FALSE;
    WebMouseButtonQueue(button, true);
    return EM_TRUE;
}

static EM_BOOL WebWindowMouseUp(int, const EmscriptenMouseEvent* mouse, void*) {
    const int32_t button = WebMouseButton(mouse->button);
    if (!WebLive() || button < 0 || !(web_mouse_held & (1u << button))) return EM_FALSE;
    WebMouseButtonQueue(button, false);
    return EM_FALSE;
}

// One notch is 120 and away from the player positive, as Win32 counts; the browser counts pixels,
// lines or pages, down positive.
static double web_wheel_rest;

static EM_BOOL WebWheelEvent(int, const EmscriptenWheelEvent* wheel, void*) {
    if (!WebLive()) return EM_TRUE;
    const double perNotch = wheel->deltaMode == DOM_DELTA_PIXEL ? 100.0 : wheel->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    web_wheel_rest += wheel->deltaY / perNotch;
    int32_t notches = static_cast<int32_t>(web_wheel_rest);
    // A small touchpad movement still counts for one notch.
    if (notches == 0 && wheel->deltaY != 0 && std::fabs(web_wheel_rest) >= 0.25) notches = web_wheel_rest > 0 ? 1 : -1;
    if (notches == 0) return EM_TRUE;
    web_wheel_rest = 0;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MOUSE_WHEEL;
    event.delta = -notches * 120;
    WebEventQueue(event);
    return EM_TRUE;
}

// ---- Activation: the page is active while its window has the focus and the tab is shown; losing
// either pauses the game as a focus loss does.
static bool web_window_focused = true;
static bool web_page_visible = true;
static bool web_app_active = true;

static void WebActivationSettle() {
    const bool active = web_window_focused && web_page_visible;
    if (active == web_app_active) return;
    web_app_active = active;
    // The delivered focus loss lets go of every button; releases after it are not the game's.
    if (!active) web_mouse_held = 0;
    if (!WebLive()) return;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_FOCUS;
    event.down = active;
    WebEventQueue(event);
}

static EM_BOOL WebFocusEvent(int type, const EmscriptenFocusEvent*, void*) {
    web_window_focused = type == EMSCRIPTEN_EVENT_FOCUS;
    WebActivationSettle();
    return EM_FALSE;
}

static EM_BOOL WebVisibilityEvent(int, const EmscriptenVisibilityChangeEvent* visibility, void*) {
    web_page_visible = !visibility->hidden;
    WebActivationSettle();
    if (!web_page_visible && WebLive()) WebFrameOutOfTurn();
    return EM_FALSE;
}

// ---- Pad: the first gamepad in the standard mapping, in XInput shape.
struct WEB_PAD_BUTTON {
    int32_t index;
    uint16_t bit;
};

// The standard mapping's button numbers.
static const WEB_PAD_BUTTON web_pad_buttons[] = {
    {0, PAD_BUTTON_A},           {1, PAD_BUTTON_B},          {2, PAD_BUTTON_X},
    {3, PAD_BUTTON_Y},           {4, 0x0100},                {5, 0x0200},
    {8, PAD_BUTTON_BACK},        {9, PAD_BUTTON_START},      {10, PAD_BUTTON_LEFT_THUMB},
    {11, PAD_BUTTON_RIGHT_THUMB}, {12, PAD_BUTTON_DPAD_UP},  {13, PAD_BUTTON_DPAD_DOWN},
    {14, PAD_BUTTON_DPAD_LEFT},  {15, PAD_BUTTON_DPAD_RIGHT},
};

static bool web_pad_connected;
static PAD_STATE web_pad_last;
static EmscriptenGamepadEvent web_pad_read;

static int16_t WebAxis(double value, bool up) {
    if (up) value = -value;
    if (value >= 1.0) return 32767;
    if (value <= -1.0) return -32768;
    return static_cast<int16_t>(value >= 0 ? value * 32767.0 : value * 32768.0);
}

static uint8_t WebTrigger(double value) {
    return value <= 0 ? 0 : value >= 1 ? 255 : static_cast<uint8_t>(value * 255.0);
}

// The pad is polled once a frame; what changed is written to the recording as the desktop's pad
// events are.
static void WebPadRead(PAD_STATE* state) {
    memset(state, 0, sizeof(*state));
    bool connected = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS &&
                     emscripten_get_num_gamepads() > 0 &&
                     emscripten_get_gamepad_status(0, &web_pad_read) == EMSCRIPTEN_RESULT_SUCCESS &&
                     web_pad_read.connected;
    const bool live = WebLive();
    PLATFORM_EVENT event = {};
    if (connected != web_pad_connected) {
        web_pad_connected = connected;
        event.kind = connected ? PLATFORM_EVENT_PAD_CONNECT : PLATFORM_EVENT_PAD_DISCONNECT;
        if (live) PlatformEventRecord(event);
        if (!connected) web_pad_last = PAD_STATE{};
    }
    if (!connected) return;
    PAD_STATE read = {};
    for (const WEB_PAD_BUTTON& entry : web_pad_buttons) {
        if (entry.index < web_pad_read.numButtons && web_pad_read.digitalButton[entry.index]) read.buttons |= entry.bit;
    }
    if (web_pad_read.numButtons > 7) {
        read.leftTrigger = WebTrigger(web_pad_read.analogButton[6]);
        read.rightTrigger = WebTrigger(web_pad_read.analogButton[7]);
    }
    if (web_pad_read.numAxes >= 2) {
        read.thumbLX = WebAxis(web_pad_read.axis[0], false);
        read.thumbLY = WebAxis(web_pad_read.axis[1], true);
    }
    if (web_pad_read.numAxes >= 4) {
        read.thumbRX = WebAxis(web_pad_read.axis[2], false);
        read.thumbRY = WebAxis(web_pad_read.axis[3], true);
    }
    // The packet number moves whenever anything changed, as XInput's does.
    read.packetNumber = web_pad_last.packetNumber;
    if (memcmp(&read.buttons, &web_pad_last.buttons, sizeof(PAD_STATE) - offsetof(PAD_STATE, buttons)) != 0)
        read.packetNumber += 1;
    if (live) {
        const uint16_t changed = read.buttons ^ web_pad_last.buttons;
        for (const WEB_PAD_BUTTON& entry : web_pad_buttons) {
            if (!(changed & entry.bit) || !PlatformPadButtonName(entry.bit)) continue;
            event = {};
            event.kind = PLATFORM_EVENT_PAD_BUTTON;
            event.button = entry.bit;
            event.down = (read.buttons & entry.bit) != 0;
            PlatformEventRecord(event);
        }
        if (read.thumbLX != web_pad_last.thumbLX || read.thumbLY != web_pad_last.thumbLY) {
            event = {};
            event.kind = PLATFORM_EVENT_PAD_STICK;
            event.x = read.thumbLX;
            event.y = read.thumbLY;
            PlatformEventRecord(event);
        }
    }
    web_pad_last = read;
    *state = read;
}

// ---- The backend table.
static bool WebInit() {
    web_event_first = web_event_count = 0;
    // The game starts active, as a window just opened in front is, even in a page that has not been
    // given the focus yet: only a focus or visibility change later says otherwise.
    web_window_focused = web_page_visible = web_app_active = true;
    return true;
}

static bool WebWindowsCreate() {
    static bool listening;
    if (listening) return true;
    listening = true;
    // Bubbling, not capturing: the editor's panel stops its own events before they reach the window,
    // and only the window's own focus changes count, not those of the elements inside it.
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_FALSE, WebKeyEvent);
    emscripten_set_keyup_callback(window, nullptr, EM_FALSE, WebKeyEvent);
    emscripten_set_mousedown_callback(WEB_CANVAS, nullptr, EM_FALSE, WebCanvasMouseEvent);
    emscripten_set_mousemove_callback(WEB_CANVAS, nullptr, EM_FALSE, WebCanvasMouseEvent);
    emscripten_set_mouseup_callback(window, nullptr, EM_FALSE, WebWindowMouseUp);
    emscripten_set_wheel_callback(WEB_CANVAS, nullptr, EM_FALSE, WebWheelEvent);
    emscripten_set_focus_callback(window, nullptr, EM_FALSE, WebFocusEvent);
    emscripten_set_blur_callback(window, nullptr, EM_FALSE, WebFocusEvent);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, WebVisibilityEvent);
    // The right button is the game's, not the page's menu.
    EM_ASM({
        var canvas = document.querySelector(UTF8ToString($0));
        if (canvas) canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    }, WEB_CANVAS);
    return true;
}

static void WebWindowShow(PLATFORM_WINDOW window, bool show) {
    // The editor's control window is the page's panel beside the canvas.
    if (window != PLATFORM_WINDOW_EDITOR) return;
    EM_ASM({
        var panel = document.getElementById("velmora-editor");
        if (panel) panel.hidden = !$0;
    }, show);
}

static void* WebWindowHandle(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME ? const_cast<char*>(WEB_CANVAS) : nullptr;
}

static bool WebWindowIsForeground(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME && web_app_active;
}

static uint32_t WebTicks() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// The browser's own loop calls the frames; nothing here ever waits.
static void WebWaitEvents(uint32_t) {}

static bool WebPumpOne() {
    if (web_event_count == 0) return false;
    const PLATFORM_EVENT event = web_events[web_event_first];
    web_event_first = (web_event_first + 1) % WEB_EVENT_QUEUE;
    web_event_count -= 1;
    PlatformEventDeliver(event);
    return true;
}

// The browser's own boxes: alert for OK alone, confirm for the two-button boxes (its OK is the game's
// OK or Retry). Both stop the page until answered, as a modal box does.
EM_JS(int, WebBoxShow, (const char* caption, const char* text, int twoButtons), {
    var message = UTF8ToString(caption) + "\n\n" + UTF8ToString(text);
    if (!twoButtons) { window.alert(message); return 1; }
    return window.confirm(message) ? 1 : 0;
});

static PLATFORM_MSGBOX_ANSWER WebMessageBox(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons) {
    if (buttons == PLATFORM_MSGBOX_OK) {
        WebBoxShow(caption, text, 0);
        return PLATFORM_MSGBOX_ANSWER_OK;
    }
    const bool yes = WebBoxShow(caption, text, 1) != 0;
    if (!yes) return PLATFORM_MSGBOX_ANSWER_CANCEL;
    return buttons == PLATFORM_MSGBOX_RETRYCANCEL ? PLATFORM_MSGBOX_ANSWER_RETRY : PLATFORM_MSGBOX_ANSWER_OK;
}

// The newest screenshot_NNNN.png of the working folder, handed to the browser's downloads.
EM_JS(void, WebScreenshotOfferJs, (), {
    var names = FS.readdir(FS.cwd()).filter(function(name) { return /^screenshot_[0-9]{4}[.]png$/.test(name); });
    if (names.length == 0) return;
    names.sort();
    var name = names[names.length - 1];
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([FS.readFile(name)], { type: "image/png" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
});

static void WebFrameDone() {
    platform_callbacks.editorWindowDraw();
    if (!web_screenshot_offer) return;
    web_screenshot_offer = false;
    WebScreenshotOfferJs();
}

static void WebPointerShow(bool show) {
    static int shown = -1;
    if (shown == (show ? 1 : 0)) return;
    shown = show ? 1 : 0;
    EM_ASM({
        var canvas = document.querySelector(UTF8ToString($0));
        if (canvas) canvas.style.cursor = $1 ? "default" : "none";
    }, WEB_CANVAS, show);
}

static void WebShutdown() {
    emscripten_html5_remove_all_event_listeners();
    web_event_first = web_event_count = 0;
}

const PLATFORM_BACKEND platform_backend_web = {
    .name = "web",
    .init = WebInit,
    .windowsCreate = WebWindowsCreate,
    .windowShow = WebWindowShow,
    .windowHandle = WebWindowHandle,
    .windowIsForeground = WebWindowIsForeground,
    .ticks = WebTicks,
    .waitEvents = WebWaitEvents,
    .pumpOne = WebPumpOne,
    .padRead = WebPadRead,
    .messageBox = WebMessageBox,
    .frameDone = WebFrameDone,
    .shutdown = WebShutdown,
    .pointerShow = WebPointerShow,
    .frameLoopRun = WebFrameLoopRun,
};
