// The Windows headers and what the Win32 backends share: window classes, the game window, UTF-8 text.
// Include it after the game's headers: they declare the WM_ and VK_ numbers as constants, which the
// Windows headers would otherwise turn into macros before the game's declarations are read.
#pragma once

#include "platform/platform.h"

#include <windows.h>
#include <xinput.h>

#include <cstdint>

// Per-monitor DPI awareness (v2) for the process, as the manifest declares it, for a start without
// the manifest's effect; before any window. Sizes are then the screen's own pixels everywhere.
void Win32DpiAwarenessSet();
// WM_DPICHANGED: the window moved to a monitor of another scale. It keeps its client area in pixels
// (the picture's size is the player's, not the scale's) and takes the new frame, where Windows
// suggests; fullscreen, it covers the new monitor.
void Win32GameWindowDpiChanged(HWND window, UINT dpi, const RECT* suggested);
// WM_GETDPISCALEDSIZE: the window's outer size at dpi for the same client area; false when unknown.
bool Win32GameWindowDpiScaledSize(HWND window, UINT dpi, SIZE* size);
// Registers "GameWindow" and "GameWindow_Edit" once; false when either cannot be registered.
bool Win32WindowClassesRegister();
// The game window, resizable, hidden, its client area the remembered size (1344 x 756 at first) or the
// largest 16:9 size the work area holds, centred there; nullptr when it cannot be made.
HWND Win32GameWindowCreate();
// The smallest size a drag of the game window's frame leaves (its answer to WM_GETMINMAXINFO).
void Win32GameWindowMinimumSize(MINMAXINFO* info);
// F11: a borderless popup covering the monitor the window is on, and back to the windowed placement
// it had. platform_window_placement.fullscreen follows.
void Win32GameWindowFullscreenSet(HWND window, bool fullscreen);
bool Win32GameWindowFullscreen(HWND window);
// Before the window is destroyed: its fullscreen state goes with it.
void Win32GameWindowForget(HWND window);
HWND Win32EditorWindowCreate(HWND owner);

// UTF-8 to UTF-16 for the W calls; the result is cut to capacity and always terminated.
void Win32Widen(const char* text, wchar_t* out, int capacity);

// One message to the editor window, passed to EditorWindowProcessEvent; handled and result are the
// editor's answer, and a message it leaves goes to the default procedure.
struct WIN32_WINDOW_MESSAGE {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool handled;
    LRESULT result;
};

// The game window's procedure, set by the backend that owns the window.
extern WNDPROC win32_game_window_proc;
// Shows the last finished frame again when the game window must be repainted (a box closed over it,
// a window moved off it) between frames; set by the renderer while it draws into the game window.
extern void (*win32_game_window_repaint)();
// The icon of the next message box (MB_ICONERROR for the renderer's start-up failures); the box
// takes it and clears it.
extern UINT win32_message_box_icon;

// XInput's state query, which tests replace with a scripted pad.
extern DWORD(WINAPI* win32_xinput_get_state)(DWORD user, XINPUT_STATE* state);
// Controller 0 at the time now (milliseconds): an empty slot is asked again only every
// WIN32_PAD_RETRY_MS or after a device change, as XInput advises, since asking it is slow.
constexpr uint32_t WIN32_PAD_RETRY_MS = 2000;
void Win32PadPoll(uint32_t now, PAD_STATE* state);
// WM_DEVICECHANGE: a pad may have come, so the next poll asks at once.
void Win32PadDevicesChanged();
