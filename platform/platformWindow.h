// The game and editor windows, their placement and the pointer, the Win32-shaped messages native
// events arrive as, and the message pump.
#pragma once

#include <cstddef>
#include <cstdint>

// The game window's client area: the logical screen at 0.7 scale.
constexpr int CLIENT_WIDTH = 1344;
constexpr int CLIENT_HEIGHT = 756;

// ---- Windows.
enum PLATFORM_WINDOW : int32_t {
    PLATFORM_WINDOW_GAME = 0,
    PLATFORM_WINDOW_EDITOR = 1,
};

// The native window (an SDL_Window*) for the render and editor backends; nullptr when headless.
void* PlatformWindowHandle(PLATFORM_WINDOW window);
void PlatformShowWindow(PLATFORM_WINDOW window, bool show);
bool PlatformWindowIsForeground(PLATFORM_WINDOW window);  // headless: the game window always is

// Where the game window opens and how it was left: set before the windows are created (the player's
// remembered placement), read back for saving. A width or height of 0 means "fit the screen".
struct PLATFORM_WINDOW_PLACEMENT {
    bool fullscreen;
    int32_t width, height;  // client area in windowed mode
};

// Kept current by the backend as the player resizes or toggles fullscreen (F11).
extern PLATFORM_WINDOW_PLACEMENT platform_window_placement;

void PlatformWindowPlacementSet(const PLATFORM_WINDOW_PLACEMENT& placement);
PLATFORM_WINDOW_PLACEMENT PlatformWindowPlacementGet();

struct PLATFORM_RECT {
    int32_t x, y, width, height;
};

// The client rectangle the game window opens with: the wanted size (1344 x 756 unless a remembered
// one is given) where the usable area holds it with its frame, else the largest 16:9 area that fits;
// the framed window centred in the usable area.
struct PLATFORM_FRAME {
    int32_t left, top, right, bottom;  // the window manager's decorations around the client area
};

PLATFORM_RECT PlatformWindowFit(const PLATFORM_RECT& usable, const PLATFORM_FRAME& frame, int32_t wantWidth,
                                int32_t wantHeight);

// A pointer position in the game window's drawable pixels (dw x dh) back in the 1344 x 756 client space,
// through the letterbox the picture is drawn in (exact at 1344 x 756, different once the window is
// resized or fullscreen). False, with nothing written, when the drawable or the letterbox is empty.
bool PlatformPointerToClient(int64_t x, int64_t y, int32_t dw, int32_t dh, int32_t* cx, int32_t* cy);

// The system pointer over the game window: hidden only while the game's crosshair stands for it.
void PlatformPointerShow(bool show);
bool PlatformPointerShown();

// ---- Window messages: native events arrive as these Win32-shaped messages (same numbers and
// wParam / lParam packing as Win32), so the window procedure and the input handlers read them as-is.
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_XBUTTONDOWN = 0x020B;
constexpr uint32_t WM_XBUTTONUP = 0x020C;
constexpr uint32_t WM_MOUSEHOVER = 0x02A1;

// Button flags of the mouse messages' wParam.
constexpr uint64_t MK_LBUTTON = 0x0001;
constexpr uint64_t MK_RBUTTON = 0x0002;
constexpr uint64_t MK_MBUTTON = 0x0010;

// Scan codes the Shift translation tells the two sides apart by (set 1, as Win32 reports them).
constexpr uint32_t SCANCODE_LSHIFT = 0x2A;
constexpr uint32_t SCANCODE_RSHIFT = 0x36;

// The keys that belong to the game window itself rather than to the game: F11 switches fullscreen and
// F12 takes a numbered screenshot, each once per press (not on its repeats, nor on the release). True
// when vk is one of them: the backend then hands the key to nobody, replay or not.
bool PlatformWindowKeyTake(int32_t vk, bool down, bool repeat);

// ---- Message pump. PlatformQuitPost is PostQuitMessage: the loop ends after the current message.
bool PlatformPumpOne();
void PlatformQuitPost(int32_t exitCode);
bool PlatformQuitPending();
int32_t PlatformExitCode();
void PlatformFrameDone();
