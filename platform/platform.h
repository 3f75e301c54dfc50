// Platform layer: every call that is not portable. This header holds the run options, the trace, the
// game's callbacks and the backend table; the headers below hold one concern each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platformFiles.h"
#include "platform/platformInput.h"
#include "platform/platformMessageBox.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"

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

// ---- Trace: one line per sound call, message box, scene entry and save, prefixed by the frame number.
// Does nothing unless --trace was given.
void TraceWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- What the game hands PlatformInit: the platform layer calls up into the game only through these.
struct PLATFORM_CALLBACKS {
    // The game window's procedure: every message of the game window, numbered and packed as
    // platformWindow.h says.
    int64_t (*windowProc)(uint32_t message, uint64_t wParam, int64_t lParam);
    // One native event of the editor's control window (an SDL_Event* on SDL); never reaches windowProc.
    void (*editorWindowEvent)(const void* nativeEvent);
    // Draws the editor's control window; called after every frame.
    void (*editorWindowDraw)();
    // Where the logical screen sits, letterboxed, in a drawable of dw x dh pixels.
    void (*letterbox)(int32_t dw, int32_t dh, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
    // Writes the logical screen to a PNG file once the current frame is drawn.
    void (*screenshotRequest)(const char* path);
    // Whether the game's live key state holds the virtual key down.
    bool (*keyHeld)(int32_t vk);
    // The pointer position the game took last, in client pixels.
    void (*mousePosition)(int32_t* x, int32_t* y);
    // The number of the frame that runs next, which recorded events are stamped with.
    uint32_t (*frameNumber)();
};

extern PLATFORM_CALLBACKS platform_callbacks;

// F12: asks the game for a picture in the next free screenshot_NNNN.png (0000 ... 9999) among the
// player's files: beside a working-directory rom/, else in the per-user folder.
void PlatformScreenshotNumberedRequest();

// ---- Backends, chosen once by PlatformInit: SDL (a real window) or headless.
struct PLATFORM_BACKEND {
    // Short name for messages ("sdl", "headless").
    const char* name;
    // Starts the native layer before any window exists; false ends the process with status 1.
    bool (*init)();
    // Makes the game window (1344 x 756 client area, centred, captioned "DirectX Velmora", hidden)
    // and the hidden editor window; false when the game window could not be made, so that the
    // caller can offer Retry. Called again after a Retry, so it makes only what is still missing.
    bool (*windowsCreate)();
    // Shows or hides a window; the game window is shown once after start-up.
    void (*windowShow)(PLATFORM_WINDOW window, bool show);
    // The native window the render and editor backends draw into; nullptr when there is none.
    void* (*windowHandle)(PLATFORM_WINDOW window);
    // Whether the window has the keyboard focus now.
    bool (*windowIsForeground)(PLATFORM_WINDOW window);
    // Milliseconds since some fixed start, unsigned 32-bit and wrapping; never goes back.
    uint32_t (*ticks)();
    // Sleeps until a native event arrives or timeoutMs passes, leaving the event for pumpOne;
    // must not spin.
    void (*waitEvents)(uint32_t timeoutMs);
    // Takes one native event and turns it into PlatformEventDeliver calls (or hands an editor
    // window event to the editor callback); false when there was none waiting.
    bool (*pumpOne)();
    // Controller 0 in XInput shape; all zeros when none is connected.
    void (*padRead)(PAD_STATE* state);
    // A modal message box with the given buttons; returns the answer (or the default when closed).
    PLATFORM_MSGBOX_ANSWER (*messageBox)(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons);
    // Runs after every FrameTick: the editor window's drawing.
    void (*frameDone)();
    // Destroys the windows and stops the native layer; safe after a failed init.
    void (*shutdown)();
    // Shows or hides the system pointer over the game window; optional (headless has none).
    void (*pointerShow)(bool show);
    // Takes the frames over where the system runs a loop of its own and gives the program its turns
    // (the browser's animation frames): calls step until it returns false, then end, and never returns
    // to the caller. Optional: without it the game runs its own paced loop.
    void (*frameLoopRun)(bool (*step)(), int (*end)());
};

extern const PLATFORM_BACKEND platform_backend_sdl;
extern const PLATFORM_BACKEND platform_backend_win32;
extern const PLATFORM_BACKEND platform_backend_web;
extern const PLATFORM_BACKEND platform_backend_headless;
extern const PLATFORM_BACKEND* platform_backend;
// The windowed backend of this build, registered by the backend folder the build compiles.
extern const PLATFORM_BACKEND* const platform_backend_windowed;

// Takes the game's callbacks, picks the backend by run_options.headless and starts it.
bool PlatformInit(const PLATFORM_CALLBACKS& callbacks);
// Takes the game's callbacks alone: for delivering events without a backend (tests).
void PlatformCallbacksSet(const PLATFORM_CALLBACKS& callbacks);
bool PlatformWindowsCreate();
// Why the last PlatformWindowsCreate failed, in the system's own words ("" when it did not say); the
// backend sets it where the window or its GL context could not be made.
const char* PlatformWindowsCreateFailure();
void PlatformWindowsCreateFailureSet(const char* reason);
void PlatformShutdown();
// Hands the frames to the backend's own loop (frameLoopRun); false when it has none and the caller
// runs them. Where it has one, the process entry's caller is not returned to until the page closes.
bool PlatformFrameLoopRun(bool (*step)(), int (*end)());
