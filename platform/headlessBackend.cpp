// Headless backend: no window, no pacing, message boxes answered with their default button. Only the
// hidden window that screenshots are drawn in is the system's.
#include <cstring>

#include "platform/platform.h"

// A virtual clock: frames run back to back, so it only has to move forward.
static uint32_t headless_clock;

static bool HeadlessInit() {
    headless_clock = 0;
    return platform_headless_window.init(run_options.screenshotCount > 0);
}

static bool HeadlessWindowsCreate() {
    if (run_options.screenshotCount <= 0) return true;
    return platform_headless_window.create();
}

static void HeadlessWindowShow(PLATFORM_WINDOW, bool) {}

static void* HeadlessWindowHandle(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME ? platform_headless_window.handle() : nullptr;
}

// The game window counts as in front unless a replay took its activation away.
static bool HeadlessWindowIsForeground(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME && platform_game_active;
}

static uint32_t HeadlessTicks() { return headless_clock += 16; }

static void HeadlessWaitEvents(uint32_t) {}

static bool HeadlessPumpOne() { return platform_headless_window.pumpOne(); }

static void HeadlessPadRead(PAD_STATE* state) { memset(state, 0, sizeof(*state)); }

static PLATFORM_MSGBOX_ANSWER HeadlessMessageBox(const char*, const char*, PLATFORM_MSGBOX_BUTTONS buttons) {
    return PlatformMessageBoxDefault(buttons);
}

static void HeadlessFrameDone() {}

static void HeadlessShutdown() { platform_headless_window.shutdown(); }

static bool HeadlessFrameLoopRun(bool (*step)(), int (*end)()) {
    return platform_headless_window.frameLoopRun && platform_headless_window.frameLoopRun(step, end);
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
    .fullscreenToggle = nullptr,
    .frameLoopRun = HeadlessFrameLoopRun,
};
