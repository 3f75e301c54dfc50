// The Windows headers and what the Win32 backends share: window classes, the game window, UTF-8 text.
// Include it after the game's headers: they declare the WM_ and VK_ numbers as constants, which the
// Windows headers would otherwise turn into macros before the game's declarations are read.
#pragma once

#include <windows.h>

#include <cstdint>

// Registers "GameWindow" and "GameWindow_Edit" once; false when either cannot be registered.
bool Win32WindowClassesRegister();
// The game window, its client area 1344 x 756, centred on the screen; nullptr when it cannot be made.
HWND Win32GameWindowCreate();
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
