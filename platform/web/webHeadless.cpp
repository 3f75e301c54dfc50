// The hidden window of headless runs in a page: the canvas, drawn into only when a screenshot is asked
// for, and the browser's loop the frames run in, back to back.
#include "platform/platform.h"
#include "platform/web/web.h"

static bool web_headless_screenshots;

static bool WebHeadlessInit(bool screenshots) {
    web_headless_screenshots = screenshots;
    return true;
}

static bool WebHeadlessCreate() { return true; }

// The renderer draws through WebGL only for --screenshot, as the desktop's hidden window does.
static void* WebHeadlessHandle() { return web_headless_screenshots ? const_cast<char*>(WEB_CANVAS) : nullptr; }

static bool WebHeadlessPumpOne() { return false; }

static void WebHeadlessShutdown() {}

const PLATFORM_HEADLESS_WINDOW platform_headless_window = {
    .init = WebHeadlessInit,
    .create = WebHeadlessCreate,
    .handle = WebHeadlessHandle,
    .pumpOne = WebHeadlessPumpOne,
    .shutdown = WebHeadlessShutdown,
    .frameLoopRun = WebFrameLoopRun,
};
