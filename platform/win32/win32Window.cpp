// The two window classes and the game window's placement, shared by the windowed and headless backends.
#include "platform/platform.h"
#include "platform/win32/win32Native.h"

WNDPROC win32_game_window_proc = DefWindowProcW;
void (*win32_game_window_repaint)();
UINT win32_message_box_icon;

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
    // The system colour index 1 + 1, the dark desktop colour: what shows before the first frame.
    game.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BACKGROUND + 1);
    game.lpszClassName = L"GameWindow";
    // The program's own icon (resource 1) in the caption and the taskbar, at the sizes they show;
    // none in a program without it.
    game.hIcon = static_cast<HICON>(LoadImageW(game.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
    game.hIconSm = static_cast<HICON>(LoadImageW(game.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                 LR_SHARED));
    WNDCLASSEXW editor = game;
    editor.lpfnWndProc = Win32EditorClassProc;
    editor.lpszClassName = L"GameWindow_Edit";
    if (!RegisterClassExW(&game) || !RegisterClassExW(&editor)) return false;
    registered = true;
    return true;
}

// Resizable like the Linux window, with the maximise box; fullscreen swaps it for a popup style.
static const DWORD WIN32_GAME_STYLE = WS_OVERLAPPEDWINDOW;
// The smallest client area a drag of the frame leaves, as on Linux.
constexpr int WIN32_CLIENT_MIN_WIDTH = 320;
constexpr int WIN32_CLIENT_MIN_HEIGHT = 180;

// The per-monitor calls of Windows 10 (1607 on), looked up once; nullptr on older systems.
typedef BOOL(WINAPI* WIN32_DPI_CONTEXT_SET)(HANDLE context);
typedef UINT(WINAPI* WIN32_DPI_FOR_WINDOW)(HWND window);
typedef BOOL(WINAPI* WIN32_ADJUST_FOR_DPI)(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);

static FARPROC Win32User32Proc(const char* name) { return GetProcAddress(GetModuleHandleW(L"user32.dll"), name); }

void Win32DpiAwarenessSet() {
    auto set = reinterpret_cast<WIN32_DPI_CONTEXT_SET>(
        reinterpret_cast<void (*)()>(Win32User32Proc("SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2; refused (already set) when the manifest took effect.
    if (set) set(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)));
}

// The window's scale, or the system's before it exists; 96 is 100 %.
static UINT Win32Dpi(HWND window) {
    auto forWindow = reinterpret_cast<WIN32_DPI_FOR_WINDOW>(
        reinterpret_cast<void (*)()>(Win32User32Proc("GetDpiForWindow")));
    if (window && forWindow) {
        const UINT dpi = forWindow(window);
        if (dpi) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The frame the style puts around a client area at a scale: its caption and borders grow with it.
static PLATFORM_FRAME Win32Frame(DWORD style, UINT dpi) {
    RECT rect = {0, 0, 0, 0};
    auto adjust = reinterpret_cast<WIN32_ADJUST_FOR_DPI>(
        reinterpret_cast<void (*)()>(Win32User32Proc("AdjustWindowRectExForDpi")));
    if (!adjust || !adjust(&rect, style, FALSE, 0, dpi)) AdjustWindowRectEx(&rect, style, FALSE, 0);
    return PLATFORM_FRAME{-rect.left, -rect.top, rect.right, rect.bottom};
}

// The primary monitor's work area (the desktop less the taskbar), where the window opens.
static PLATFORM_RECT Win32UsableArea() {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    const POINT origin = {0, 0};
    if (GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        const RECT& r = monitor.rcWork;
        return PLATFORM_RECT{r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    return PLATFORM_RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Opens at the remembered client size (1344 x 756 unless settings.txt says otherwise) where the work
// area holds it with its frame, else at the largest 16:9 size that fits; centred in the work area.
// The sizes are the screen's pixels (the process is DPI aware): the client area is the size asked
// for, pixel for pixel, and the frame is the one of the primary monitor's scale, where it opens.
HWND Win32GameWindowCreate() {
    if (!Win32WindowClassesRegister()) return nullptr;
    const PLATFORM_FRAME frame = Win32Frame(WIN32_GAME_STYLE, Win32Dpi(nullptr));
    const PLATFORM_RECT client = PlatformWindowFit(Win32UsableArea(), frame, platform_window_placement.width,
                                                   platform_window_placement.height);
    HWND window = CreateWindowExW(0, L"GameWindow", L"DirectX Velmora", WIN32_GAME_STYLE, client.x - frame.left,
                                  client.y - frame.top, client.width + frame.left + frame.right,
                                  client.height + frame.top + frame.bottom, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Placed on a monitor of another scale, its frame is that monitor's.
    if (window && Win32Dpi(window) != Win32Dpi(nullptr)) {
        const PLATFORM_FRAME own = Win32Frame(WIN32_GAME_STYLE, Win32Dpi(window));
        SetWindowPos(window, nullptr, client.x - own.left, client.y - own.top, client.width + own.left + own.right,
                     client.height + own.top + own.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return window;
}

bool Win32GameWindowDpiScaledSize(HWND window, UINT dpi, SIZE* size) {
    RECT client = {};
    if (!window || !size || Win32GameWindowFullscreen(window) || !GetClientRect(window, &client)) return false;
    const PLATFORM_FRAME frame = Win32Frame(WIN32_GAME_STYLE, dpi);
    size->cx = client.right - client.left + frame.left + frame.right;
    size->cy = client.bottom - client.top + frame.top + frame.bottom;
    return true;
}

void Win32GameWindowDpiChanged(HWND window, UINT dpi, const RECT* suggested) {
    if (!window || !suggested) return;
    if (Win32GameWindowFullscreen(window)) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST), &monitor)) return;
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    SIZE size = {};
    if (!Win32GameWindowDpiScaledSize(window, dpi, &size)) return;
    SetWindowPos(window, nullptr, suggested->left, suggested->top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32GameWindowMinimumSize(MINMAXINFO* info) {
    const PLATFORM_FRAME frame = Win32Frame(WIN32_GAME_STYLE, Win32Dpi(nullptr));
    info->ptMinTrackSize.x = WIN32_CLIENT_MIN_WIDTH + frame.left + frame.right;
    info->ptMinTrackSize.y = WIN32_CLIENT_MIN_HEIGHT + frame.top + frame.bottom;
}

// ---- Fullscreen: the standard borderless way. The frame goes, the window covers the whole monitor it
// is on (taskbar included), and the windowed placement (position, size, maximised) is kept to go back to.
static HWND win32_fullscreen_window;
static WINDOWPLACEMENT win32_windowed_placement;

bool Win32GameWindowFullscreen(HWND window) { return window && window == win32_fullscreen_window; }

void Win32GameWindowFullscreenSet(HWND window, bool fullscreen) {
    if (!window || fullscreen == Win32GameWindowFullscreen(window)) return;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (fullscreen) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (!GetWindowPlacement(window, &placement) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            platform_window_placement.fullscreen = false;
            return;
        }
        // Back to normal or maximised, never minimised nor hidden (a window made fullscreen before it
        // was first shown reports no show state worth keeping).
        if (placement.showCmd != SW_SHOWMAXIMIZED) placement.showCmd = SW_SHOWNORMAL;
        win32_windowed_placement = placement;
        // Marked first, so that the WM_SIZE of the move is not taken for a windowed size.
        win32_fullscreen_window = window;
        SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    } else {
        win32_fullscreen_window = nullptr;
        SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WIN32_GAME_STYLE);
        // A window still hidden (fullscreen from the start, never shown) stays hidden.
        WINDOWPLACEMENT placement = win32_windowed_placement;
        if (!IsWindowVisible(window)) placement.showCmd = SW_HIDE;
        SetWindowPlacement(window, &placement);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    platform_window_placement.fullscreen = fullscreen;
}

void Win32GameWindowForget(HWND window) {
    if (window == win32_fullscreen_window) win32_fullscreen_window = nullptr;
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
