// Platform layer: every call that is not portable. Backends: sdl/ (a real window) and headless/.
#pragma once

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
