// The headless backend in a page: no input of its own, a virtual clock, boxes answered with their
// default button; the canvas is drawn into only when a screenshot is asked for.
#include <cstring>

#include "platform/platform.h"
#include "platform/web/web.h"

static uint32_t web_headless_clock;

static bool WebHeadlessInit() {
    web_headless_clock = 0;
    return true;
}

static bool WebHeadlessWindowsCreate() { return true; }

static void WebHeadlessWindowShow(PLATFORM_WINDOW, bool) {}

// The renderer draws through WebGL only for --screenshot, as the desktop's hidden window does.
static void* WebHeadlessWindowHandle(PLATFORM_WINDOW window) {
    if (window != PLATFORM_WINDOW_GAME || run_options.screenshotCount <= 0) return nullptr;
    return const_cast<char*>(WEB_CANVAS);
}

static bool WebHeadlessWindowIsForeground(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME && platform_game_active;
}

static uint32_t WebHeadlessTicks() { return web_headless_clock += 16; }

static void WebHeadlessWaitEvents(uint32_t) {}

static bool WebHeadlessPumpOne() { return false; }

static void WebHeadlessPadRead(PAD_STATE* state) { memset(state, 0, sizeof(*state)); }

static PLATFORM_MSGBOX_ANSWER WebHeadlessMessageBox(const char*, const char*, PLATFORM_MSGBOX_BUTTONS buttons) {
    return PlatformMessageBoxDefault(buttons);
}

static void WebHeadlessFrameDone() {}

static void WebHeadlessShutdown() {}

const PLATFORM_BACKEND platform_backend_headless = {
    .name = "headless",
    .init = WebHeadlessInit,
    .windowsCreate = WebHeadlessWindowsCreate,
    .windowShow = WebHeadlessWindowShow,
    .windowHandle = WebHeadlessWindowHandle,
    .windowIsForeground = WebHeadlessWindowIsForeground,
    .ticks = WebHeadlessTicks,
    .waitEvents = WebHeadlessWaitEvents,
    .pumpOne = WebHeadlessPumpOne,
    .padRead = WebHeadlessPadRead,
    .messageBox = WebHeadlessMessageBox,
    .frameDone = WebHeadlessFrameDone,
    .shutdown = WebHeadlessShutdown,
    .pointerShow = nullptr,
    .frameLoopRun = WebFrameLoopRun,
};
