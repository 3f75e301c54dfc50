// Platform layer: every call that is not portable. Backends: sdl/ (a real window) and headless/.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Run options: the command line, parsed once at process start.
constexpr int RUN_SCREENSHOT_MAX = 32;

struct RUN_SCREENSHOT {
    uint32_t frame;
    char path[512];
};

struct RUN_OPTIONS {
    bool headless;
    bool editor;
    int64_t frames;  // -1: unlimited
    bool hasSeed;
    uint32_t seed;
    const char* replayPath;
    const char* recordPath;
    const char* tracePath;
    const char* stateOutPath;
    int32_t screenshotCount;
    RUN_SCREENSHOT screenshots[RUN_SCREENSHOT_MAX];
};

extern RUN_OPTIONS run_options;

// ---- Trace: one line per sound call, message box, scene entry and save, prefixed by frame_counter.
// Does nothing unless --trace was given.
void TraceWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Files.
// Writes size bytes to path through a temporary file beside it that reaches the disk first and then
// takes path's place in one step: a crash or a full disk leaves the old file or the new one, never
// half. The new file keeps the old one's permissions. False, with path untouched, on any failure.
bool PlatformFileReplace(const char* path, const void* data, size_t size);

// ---- Message boxes. Headless answers the default button and writes it to the trace.
enum PLATFORM_MSGBOX_BUTTONS : int32_t {
    PLATFORM_MSGBOX_OK = 0,
    PLATFORM_MSGBOX_OKCANCEL = 1,             // OK is the default
    PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL = 2,   // Cancel is the default
    PLATFORM_MSGBOX_RETRYCANCEL = 3,          // Retry is the default
};

enum PLATFORM_MSGBOX_ANSWER : int32_t {
    PLATFORM_MSGBOX_ANSWER_OK = 0,
    PLATFORM_MSGBOX_ANSWER_CANCEL = 1,
    PLATFORM_MSGBOX_ANSWER_RETRY = 2,
};

PLATFORM_MSGBOX_ANSWER PlatformMessageBox(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons);

// ---- Windows.
enum PLATFORM_WINDOW : int32_t {
    PLATFORM_WINDOW_GAME = 0,
    PLATFORM_WINDOW_EDITOR = 1,
};

// The native window (an SDL_Window*) for the render and editor backends; nullptr when headless.
void* PlatformWindowHandle(PLATFORM_WINDOW window);
void PlatformShowWindow(PLATFORM_WINDOW window, bool show);
bool PlatformWindowIsForeground(PLATFORM_WINDOW window);  // headless: the game window always is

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

// The main window procedure (app/): the close confirmation, then the input handlers.
int64_t MainWindowProc(uint32_t message, uint64_t wParam, int64_t lParam);

// ---- Input events: what the SDL backend reads, what a replay file scripts and what --record writes.
// Keys carry the sided virtual-key code (VK_LSHIFT, not VK_SHIFT); delivery packs it the Win32 way.
enum PLATFORM_EVENT_KIND : int32_t {
    PLATFORM_EVENT_KEY = 0,
    PLATFORM_EVENT_MOUSE_MOVE,
    PLATFORM_EVENT_MOUSE_BUTTON,  // button 0 left, 1 right, 2 middle
    PLATFORM_EVENT_MOUSE_WHEEL,
    PLATFORM_EVENT_PAD_CONNECT,
    PLATFORM_EVENT_PAD_DISCONNECT,
    PLATFORM_EVENT_PAD_BUTTON,  // button is the XInput bit
    PLATFORM_EVENT_PAD_STICK,   // x, y: left stick, up positive
    PLATFORM_EVENT_FOCUS,       // down: gained
    PLATFORM_EVENT_CLOSE,
};

struct PLATFORM_EVENT {
    PLATFORM_EVENT_KIND kind;
    int32_t key;
    int32_t button;
    bool down;
    bool repeat;
    int32_t x, y;
    int32_t delta;
};

// Turns an event into its window messages for MainWindowProc (pad events move the scripted pad) and
// writes it to the --record file first.
void PlatformEventDeliver(const PLATFORM_EVENT& event);
// Writes an event to the --record file only (the live pad, which is read by polling).
void PlatformEventRecord(const PLATFORM_EVENT& event);
bool PlatformRecordOpen(const char* path);
void PlatformRecordClose();

// ---- Backends, chosen once by PlatformInit: SDL (a real window) or headless.
struct PAD_STATE;

struct PLATFORM_BACKEND {
    const char* name;
    bool (*init)();
    bool (*windowsCreate)();  // false: the game window could not be made
    void (*windowShow)(PLATFORM_WINDOW window, bool show);
    void* (*windowHandle)(PLATFORM_WINDOW window);
    bool (*windowIsForeground)(PLATFORM_WINDOW window);
    uint32_t (*ticks)();
    void (*waitEvents)(uint32_t timeoutMs);
    bool (*pumpOne)();  // takes and dispatches one native event; false when there was none
    void (*padRead)(PAD_STATE* state);
    PLATFORM_MSGBOX_ANSWER (*messageBox)(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons);
    void (*frameDone)();  // after every FrameTick: the editor window's drawing
    void (*shutdown)();
};

extern const PLATFORM_BACKEND platform_backend_sdl;
extern const PLATFORM_BACKEND platform_backend_win32;
extern const PLATFORM_BACKEND platform_backend_headless;
extern const PLATFORM_BACKEND* platform_backend;

// Picks the backend by run_options.headless and starts it.
bool PlatformInit();
bool PlatformWindowsCreate();
void PlatformShutdown();

// ---- Clock: milliseconds since start, unsigned 32-bit and wrapping. Headless: a virtual clock.
uint32_t PlatformTicks();
// Sleeps until a native event arrives or timeoutMs passes (never spins).
void PlatformWaitEvents(uint32_t timeoutMs);

// ---- Message pump. PlatformQuitPost is PostQuitMessage: the loop ends after the current message.
bool PlatformPumpOne();
void PlatformQuitPost(int32_t exitCode);
bool PlatformQuitPending();
int32_t PlatformExitCode();
void PlatformFrameDone();

// ---- Game pad 0 in XInput shape; zeros when none is connected. A replay scripts it instead.
void PlatformPadRead(PAD_STATE* state);
void PlatformPadScriptEnable(bool scripted);

// The game window's activation as the window procedure last saw it (WM_ACTIVATEAPP).
extern bool platform_game_active;

// ---- Names of keys and pad buttons in replay and record files ("LSHIFT", "A", "START").
// Unknown names give -1 / 0; keys with no name give nullptr and are not recorded.
int32_t PlatformKeyFromName(const char* name);
const char* PlatformKeyName(int32_t vk);
uint16_t PlatformPadButtonFromName(const char* name);
const char* PlatformPadButtonName(uint16_t bit);
