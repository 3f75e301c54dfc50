// The two window classes and the game window's placement, shared by the windowed and headless backends.
#include "platform/platform.h"
#include "platform/win32/win32Native.h"

WNDPROC win32_game_window_proc = DefWindowProcW;

static LRESULT CALLBACK Win32GameClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win32_game_window_proc(window, message, wParam, lParam);
}

// The control window's messages belong to the editor; what it leaves goes to the default procedure.
static LRESULT CALLBACK Win32EditorClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WIN32_WINDOW_MESSAGE m = {window, message, wParam, lParam, false, 0};
    if (platform_callbacks.editorWindowEvent) platform_callbacks.editorWindowEvent(&m);
    if (m.handled) return static_cast<LRESULT>(m.result);
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32WindowClassesRegister() {
    static bool registered;
    if (registered) return true;
    WNDCLASSEXW game = {};
    game.cbSize = sizeof(game);
    game.lpfnWndProc = Win32GameClassProc;
    game.hInstance = GetModuleHandleW(nullptr);
    game.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    game.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    game.lpszClassName = L"GameWindow";
    WNDCLASSEXW editor = game;
    editor.lpfnWndProc = Win32EditorClassProc;
    editor.lpszClassName = L"GameWindow_Edit";
    if (!RegisterClassExW(&game) || !RegisterClassExW(&editor)) return false;
    registered = true;
    return true;
}

static const DWORD WIN32_GAME_STYLE = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

static int Win32Centred(int screen, int size) {
    int position = (screen - size) / 2;
    return position > 0 ? position : 0;
}

HWND Win32GameWindowCreate() {
    if (!Win32WindowClassesRegister()) return nullptr;
    RECT rect = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    AdjustWindowRect(&rect, WIN32_GAME_STYLE, FALSE);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const int x = Win32Centred(GetSystemMetrics(SM_CXSCREEN), w);
    const int y = Win32Centred(GetSystemMetrics(SM_CYSCREEN), h);
    return CreateWindowExW(0, L"GameWindow", L"DirectX Velmora", WIN32_GAME_STYLE, x, y, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Owned by the game window, so it stays above it and goes with it when it is minimised.
HWND Win32EditorWindowCreate(HWND owner) {
    if (!Win32WindowClassesRegister()) return nullptr;
    return CreateWindowExW(0, L"GameWindow_Edit", L"", 0x00B000C4, 10, 10, 540, 640, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void Win32Widen(const char* text, wchar_t* out, int capacity) {
    if (capacity <= 0) return;
    out[0] = 0;
    if (!text) return;
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, out, capacity);
    if (n <= 0) {
        // Too long for the buffer: take what fits.
        n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
        out[capacity - 1] = 0;
        if (n > capacity) MultiByteToWideChar(CP_UTF8, 0, text, capacity - 1, out, capacity - 1);
    }
    out[capacity - 1] = 0;
}
