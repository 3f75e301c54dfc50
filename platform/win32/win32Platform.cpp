// Win32 backend: the game and editor windows, window messages as the game's events, XInput, message boxes.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/win32Native.h"

#include <mmsystem.h>
#include <xinput.h>

// Sent before WM_DPICHANGED under per-monitor v2 awareness (Windows 10 1703); not in MinGW's headers.
constexpr UINT WIN32_WM_GETDPISCALEDSIZE = 0x02E4;

static HWND win32_windows[2];
static PAD_STATE win32_pad_last;
static bool win32_pad_connected;
// Activation as WM_ACTIVATEAPP last reported it, for the foreground question.
static bool win32_app_active = true;

static bool Win32Init() {
    Win32DpiAwarenessSet();
    // 1 ms timer resolution, so the 16 ms frame wait wakes on time.
    timeBeginPeriod(1);
    win32_app_active = true;
    return Win32WindowClassesRegister();
}

// Win32 reports Shift, Control and Alt as the generic key; the side is in the scan code or the
// extended bit, and the game reads the sided codes.
static int32_t Win32SidedKey(WPARAM wParam, LPARAM lParam) {
    const uint32_t scan = (static_cast<uint32_t>(lParam) >> 16) & 0xFF;
    const bool extended = (lParam >> 24) & 1;
    switch (wParam) {
    case VK_SHIFT: return scan == SCANCODE_RSHIFT ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return static_cast<int32_t>(wParam & 0xFF);
    }
}

// Window pixels back to the 1344 x 756 client space through the renderer's letterbox, which the
// picture fills exactly at 1344 x 756 and which differs once the window is resized or fullscreen.
static void Win32MouseToClient(LPARAM lParam, int32_t* cx, int32_t* cy) {
    const int32_t x = static_cast<int16_t>(LOWORD(lParam));
    const int32_t y = static_cast<int16_t>(HIWORD(lParam));
    *cx = x;
    *cy = y;
    RECT client = {};
    if (!GetClientRect(win32_windows[PLATFORM_WINDOW_GAME], &client)) return;
    const int32_t dw = client.right - client.left, dh = client.bottom - client.top;
    if (dw <= 0 || dh <= 0) return;
    int32_t lx, ly, lw, lh;
    platform_callbacks.letterbox(dw, dh, &lx, &ly, &lw, &lh);
    if (lw <= 0 || lh <= 0) return;
    *cx = static_cast<int32_t>(static_cast<int64_t>(x - lx) * CLIENT_WIDTH / lw);
    *cy = static_cast<int32_t>(static_cast<int64_t>(y - ly) * CLIENT_HEIGHT / lh);
}

static void Win32MouseEvent(LPARAM lParam) {
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MOUSE_MOVE;
    Win32MouseToClient(lParam, &event.x, &event.y);
    int32_t liveX = 0, liveY = 0;
    platform_callbacks.mousePosition(&liveX, &liveY);
    if (event.x != liveX || event.y != liveY) PlatformEventDeliver(event);
}

static void Win32MouseButtonEvent(LPARAM lParam, int32_t button, bool down) {
    // The press position arrives with the press.
    Win32MouseEvent(lParam);
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_MOUSE_BUTTON;
    event.button = button;
    event.down = down;
    PlatformEventDeliver(event);
    if (down) SetCapture(win32_windows[PLATFORM_WINDOW_GAME]);
    else if (!(GetKeyState(VK_LBUTTON) & 0x8000) && !(GetKeyState(VK_RBUTTON) & 0x8000) &&
             !(GetKeyState(VK_MBUTTON) & 0x8000))
        ReleaseCapture();
}

// A message box takes the keys' state from the wrapper that shows it.
static bool Win32IsMessageBox(HWND window) {
    wchar_t name[16];
    return window && GetClassNameW(window, name, 16) > 0 && lstrcmpW(name, L"#32770") == 0;
}

// Win32 sends no WM_ACTIVATEAPP when the keyboard moves between the program's own windows, and the
// releases then go to the window that has it: every key the game holds is let go here, as a focus
// loss does, and recorded so that a replay lets go at the same frame.
static void Win32FocusLeft(HWND to) {
    if (Win32IsMessageBox(to)) return;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_KEY;
    event.down = false;
    for (int32_t vk = 1; vk < 256; vk++) {
        // The game holds the sided codes; the generic ones are never set.
        if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) continue;
        if (!platform_callbacks.keyHeld(vk)) continue;
        event.key = vk;
        PlatformEventDeliver(event);
    }
}

// Native messages become the game's events, so --record writes them and the window procedure sees
// them in the packing it reads on every platform. With a replay the scripted events stand in for
// live input; the close button still works.
static LRESULT CALLBACK Win32GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool live = run_options.replayPath == nullptr;
    PLATFORM_EVENT event = {};
    switch (message) {
    case WM_CLOSE:
        event.kind = PLATFORM_EVENT_CLOSE;
        PlatformEventDeliver(event);
        return 0;
    case WM_DESTROY: return 0;
    case WM_SIZE:
        // The windowed size is remembered (settings.txt); fullscreen, maximised and minimised are not sizes.
        if (wParam == SIZE_RESTORED && !Win32GameWindowFullscreen(window) && LOWORD(lParam) > 0 &&
            HIWORD(lParam) > 0) {
            platform_window_placement.width = LOWORD(lParam);
            platform_window_placement.height = HIWORD(lParam);
        }
        break;
    case WM_ERASEBKGND:
        // The renderer covers the whole client area: erasing first would flash the brush.
        if (win32_game_window_repaint) return 1;
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        if (win32_game_window_repaint) win32_game_window_repaint();
        return 0;
    }
    case WM_KILLFOCUS:
        if (live) Win32FocusLeft(reinterpret_cast<HWND>(wParam));
        break;
    case WM_DEVICECHANGE:
        Win32PadDevicesChanged();
        break;
    case WM_DPICHANGED:
        Win32GameWindowDpiChanged(window, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WIN32_WM_GETDPISCALEDSIZE:
        return Win32GameWindowDpiScaledSize(window, static_cast<UINT>(wParam), reinterpret_cast<SIZE*>(lParam));
    case WM_GETMINMAXINFO:
        Win32GameWindowMinimumSize(reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_ACTIVATEAPP:
        win32_app_active = wParam != 0;
        if (live) {
            event.kind = PLATFORM_EVENT_FOCUS;
            event.down = wParam != 0;
            PlatformEventDeliver(event);
        }
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const bool repeat = down && ((lParam >> 30) & 1);
        // F11 and F12 belong to the window itself: fullscreen and a numbered screenshot.
        if (wParam == VK_F11) {
            if (down && !repeat) Win32GameWindowFullscreenSet(window, !Win32GameWindowFullscreen(window));
            return 0;
        }
        if (wParam == VK_F12) {
            if (down && !repeat) PlatformScreenshotNumberedRequest();
            return 0;
        }
        if (live) {
            event.kind = PLATFORM_EVENT_KEY;
            event.key = Win32SidedKey(wParam, lParam);
            event.down = down;
            event.repeat = repeat;
            if (event.key > 0) PlatformEventDeliver(event);
        }
        // Alt and F10 would open the system menu and stop the frames; Alt+F4 still closes, asking first.
        if (message == WM_SYSKEYDOWN && wParam == VK_F4) break;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (live) Win32MouseEvent(lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (live) Win32MouseButtonEvent(lParam, 0, message == WM_LBUTTONDOWN);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (live) Win32MouseButtonEvent(lParam, 1, message == WM_RBUTTONDOWN);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        if (live) Win32MouseButtonEvent(lParam, 2, message == WM_MBUTTONDOWN);
        return 0;
    case WM_MOUSEWHEEL:
        if (live) {
            event.kind = PLATFORM_EVENT_MOUSE_WHEEL;
            event.delta = GET_WHEEL_DELTA_WPARAM(wParam);
            PlatformEventDeliver(event);
        }
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

static bool Win32WindowsCreate() {
    win32_game_window_proc = Win32GameWindowProc;
    if (!win32_windows[PLATFORM_WINDOW_GAME]) {
        win32_windows[PLATFORM_WINDOW_GAME] = Win32GameWindowCreate();
        if (!win32_windows[PLATFORM_WINDOW_GAME]) {
            char reason[64];
            snprintf(reason, sizeof reason, "CreateWindowExW failed (error %lu)", GetLastError());
            PlatformWindowsCreateFailureSet(reason);
            return false;
        }
        // Left fullscreen last time (settings.txt): it opens fullscreen, and F11 goes to the windowed size.
        if (platform_window_placement.fullscreen) Win32GameWindowFullscreenSet(win32_windows[PLATFORM_WINDOW_GAME], true);
    }
    if (!win32_windows[PLATFORM_WINDOW_EDITOR]) {
        win32_windows[PLATFORM_WINDOW_EDITOR] = Win32EditorWindowCreate(win32_windows[PLATFORM_WINDOW_GAME]);
        if (!win32_windows[PLATFORM_WINDOW_EDITOR])
            fprintf(stderr, "velmora: cannot create the editor window (error %lu)\n", GetLastError());
    }
    return true;
}

static void Win32WindowShow(PLATFORM_WINDOW window, bool show) {
    if (window < 0 || window > 1 || !win32_windows[window]) return;
    ShowWindow(win32_windows[window], show ? SW_SHOW : SW_HIDE);
    if (show && window == PLATFORM_WINDOW_GAME) UpdateWindow(win32_windows[window]);
}

static void* Win32WindowHandle(PLATFORM_WINDOW window) {
    if (window < 0 || window > 1) return nullptr;
    return win32_windows[window];
}

static bool Win32WindowIsForeground(PLATFORM_WINDOW window) {
    if (window < 0 || window > 1 || !win32_windows[window]) return false;
    return GetForegroundWindow() == win32_windows[window];
}

static uint32_t Win32Ticks() { return timeGetTime(); }

static void Win32WaitEvents(uint32_t timeoutMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

static bool Win32PumpOne() {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        PlatformQuitPost(static_cast<int32_t>(msg.wParam));
        return true;
    }
    HWND editor = win32_windows[PLATFORM_WINDOW_EDITOR];
    if (editor && IsWindowVisible(editor)) {
        // Escape anywhere in the control window asks to quit, as on the window itself; the control
        // that has the keyboard would otherwise take it. An open list keeps it, to close.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && (msg.hwnd == editor || IsChild(editor, msg.hwnd)) &&
            !SendMessageW(msg.hwnd, CB_GETDROPPEDSTATE, 0, 0)) {
            SendMessageW(editor, WM_CLOSE, 0, 0);
            return true;
        }
        // The editor's edit field and lists take Tab and arrow keys as a dialog would.
        if (IsDialogMessageW(editor, &msg)) return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

// ---- Pad: controller 0 through XInput. Changes are written to the --record file as the events a
// replay would script.
static void Win32PadRecord(const PAD_STATE& now, bool connected) {
    if (run_options.replayPath) return;
    PLATFORM_EVENT event = {};
    if (connected != win32_pad_connected) {
        event.kind = connected ? PLATFORM_EVENT_PAD_CONNECT : PLATFORM_EVENT_PAD_DISCONNECT;
        PlatformEventRecord(event);
    }
    if (!connected) return;
    const uint16_t changed = now.buttons ^ win32_pad_last.buttons;
    for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1)) {
        if (!(changed & bit) || !PlatformPadButtonName(bit)) continue;
        event.kind = PLATFORM_EVENT_PAD_BUTTON;
        event.button = bit;
        event.down = (now.buttons & bit) != 0;
        PlatformEventRecord(event);
    }
    if (now.thumbLX != win32_pad_last.thumbLX || now.thumbLY != win32_pad_last.thumbLY) {
        event.kind = PLATFORM_EVENT_PAD_STICK;
        event.x = now.thumbLX;
        event.y = now.thumbLY;
        PlatformEventRecord(event);
    }
}

DWORD(WINAPI* win32_xinput_get_state)(DWORD user, XINPUT_STATE* state) = XInputGetState;
// When the empty slot was last asked, and whether a device change asks it before its time.
static uint32_t win32_pad_asked;
static bool win32_pad_ask_now = true;

void Win32PadDevicesChanged() { win32_pad_ask_now = true; }

void Win32PadPoll(uint32_t now, PAD_STATE* state) {
    if (!win32_pad_connected && !win32_pad_ask_now && now - win32_pad_asked < WIN32_PAD_RETRY_MS) {
        memset(state, 0, sizeof *state);
        return;
    }
    win32_pad_ask_now = false;
    win32_pad_asked = now;
    XINPUT_STATE xs = {};
    const bool connected = win32_xinput_get_state(0, &xs) == ERROR_SUCCESS;
    PAD_STATE read = {};
    if (connected) {
        read.packetNumber = xs.dwPacketNumber;
        read.buttons = xs.Gamepad.wButtons;
        read.leftTrigger = xs.Gamepad.bLeftTrigger;
        read.rightTrigger = xs.Gamepad.bRightTrigger;
        read.thumbLX = xs.Gamepad.sThumbLX;
        read.thumbLY = xs.Gamepad.sThumbLY;
        read.thumbRX = xs.Gamepad.sThumbRX;
        read.thumbRY = xs.Gamepad.sThumbRY;
    }
    Win32PadRecord(read, connected);
    win32_pad_connected = connected;
    win32_pad_last = read;
    *state = read;
}

static void Win32PadRead(PAD_STATE* state) { Win32PadPoll(timeGetTime(), state); }

static PLATFORM_MSGBOX_ANSWER Win32MessageBox(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons) {
    static wchar_t wideText[2048];
    static wchar_t wideCaption[256];
    Win32Widen(text, wideText, 2048);
    Win32Widen(caption, wideCaption, 256);
    UINT type = MB_OK;
    switch (buttons) {
    case PLATFORM_MSGBOX_OK: type = MB_OK; break;
    case PLATFORM_MSGBOX_OKCANCEL: type = MB_OKCANCEL; break;
    case PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL: type = MB_OKCANCEL | MB_DEFBUTTON2; break;
    case PLATFORM_MSGBOX_RETRYCANCEL: type = MB_RETRYCANCEL; break;
    }
    type |= win32_message_box_icon;
    win32_message_box_icon = 0;
    const int pressed = MessageBoxW(win32_windows[PLATFORM_WINDOW_GAME], wideText, wideCaption, type);
    switch (pressed) {
    case IDOK: return PLATFORM_MSGBOX_ANSWER_OK;
    case IDRETRY: return PLATFORM_MSGBOX_ANSWER_RETRY;
    case 0:
        // No box could be shown: the default answers, except that nobody is there to retry for.
        fprintf(stderr, "velmora: %s: %s (error %lu)\n", caption, text, GetLastError());
        return buttons == PLATFORM_MSGBOX_OK || buttons == PLATFORM_MSGBOX_OKCANCEL ? PLATFORM_MSGBOX_ANSWER_OK
                                                                                    : PLATFORM_MSGBOX_ANSWER_CANCEL;
    default: return PLATFORM_MSGBOX_ANSWER_CANCEL;
    }
}

static void Win32FrameDone() { platform_callbacks.editorWindowDraw(); }

// ShowCursor keeps a count: change it only when the state changes, so one call undoes the other.
static bool win32_pointer_shown = true;

static void Win32PointerShow(bool show) {
    if (show == win32_pointer_shown) return;
    win32_pointer_shown = show;
    ShowCursor(show ? TRUE : FALSE);
}

static void Win32Shutdown() {
    for (HWND& window : win32_windows) {
        Win32GameWindowForget(window);
        if (window) DestroyWindow(window);
        window = nullptr;
    }
    win32_game_window_proc = DefWindowProcW;
    win32_pad_connected = false;
    win32_pad_ask_now = true;
    timeEndPeriod(1);
}

const PLATFORM_BACKEND platform_backend_win32 = {
    .name = "win32",
    .init = Win32Init,
    .windowsCreate = Win32WindowsCreate,
    .windowShow = Win32WindowShow,
    .windowHandle = Win32WindowHandle,
    .windowIsForeground = Win32WindowIsForeground,
    .ticks = Win32Ticks,
    .waitEvents = Win32WaitEvents,
    .pumpOne = Win32PumpOne,
    .padRead = Win32PadRead,
    .messageBox = Win32MessageBox,
    .frameDone = Win32FrameDone,
    .shutdown = Win32Shutdown,
    .pointerShow = Win32PointerShow,
    .frameLoopRun = nullptr,
};
