// Headless backend on Windows: no window, no pacing, message boxes answered with their default button.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/win32Native.h"

// A virtual clock: frames run back to back, so it only has to move forward.
static uint32_t headless_clock;
// With --screenshot the renderer needs a Direct3D device, whose swap chain lives in a hidden window.
static HWND headless_window;

static bool HeadlessInit() {
    headless_clock = 0;
    return true;
}

static bool HeadlessWindowsCreate() {
    if (run_options.screenshotCount <= 0 || headless_window) return true;
    headless_window = Win32GameWindowCreate();
    if (!headless_window) {
        fprintf(stderr, "velmora: cannot create the hidden window for screenshots (error %lu)\n", GetLastError());
        return false;
    }
    return true;
}

static void HeadlessWindowShow(PLATFORM_WINDOW, bool) {}

static void* HeadlessWindowHandle(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME ? headless_window : nullptr;
}

// The game window counts as in front unless a replay took its activation away.
static bool HeadlessWindowIsForeground(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME && platform_game_active;
}

static uint32_t HeadlessTicks() { return headless_clock += 16; }

static void HeadlessWaitEvents(uint32_t) {}

// The hidden window's own messages are taken so its queue never fills; none of them reaches the game.
static bool HeadlessPumpOne() {
    if (!headless_window) return false;
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    DispatchMessageW(&msg);
    return true;
}

static void HeadlessPadRead(PAD_STATE* state) { memset(state, 0, sizeof(*state)); }

static PLATFORM_MSGBOX_ANSWER HeadlessMessageBox(const char*, const char*, PLATFORM_MSGBOX_BUTTONS buttons) {
    return PlatformMessageBoxDefault(buttons);
}

static void HeadlessFrameDone() {}

static void HeadlessShutdown() {
    if (headless_window) DestroyWindow(headless_window);
    headless_window = nullptr;
}

const PLATFORM_BACKEND platform_backend_headless = {
    .name = "headless",
    .init = HeadlessInit,
    .windowsCreate = HeadlessWindowsCreate,
    .windowShow = HeadlessWindowShow,
    .windowHandle = HeadlessWindowHandle,
    .windowIsForeground = HeadlessWindowIsForeground,
    .ticks = HeadlessTicks,
    .waitEvents = HeadlessWaitEvents,
    .pumpOne = HeadlessPumpOne,
    .padRead = HeadlessPadRead,
    .messageBox = HeadlessMessageBox,
    .frameDone = HeadlessFrameDone,
    .shutdown = HeadlessShutdown,
    .pointerShow = nullptr,
    .frameLoopRun = nullptr,
};
