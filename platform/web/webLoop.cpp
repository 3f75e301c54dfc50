// The frames in a page: the browser's own loop calls them, and the run's end is told to the page.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web.h"

// In a window an animation frame runs every 16 ms game frame that has passed since the last, then the
// browser shows the canvas once. After a stall (a hidden tab) at most this many run, and the game
// goes on from there rather than racing to catch up.
constexpr double WEB_FRAME_MS = 16.0;
constexpr int32_t WEB_FRAMES_PER_CALL_MAX = 4;
// --headless runs frames back to back, yielding to the page after this much of the browser's time.
constexpr double WEB_HEADLESS_BATCH_MS = 12.0;

static bool (*web_step)();
static int (*web_end)();
static double web_next_frame;
static bool web_run_over;
static bool web_frame_shown = true;
static bool web_picture_wanted;

bool WebFrameShown() { return web_frame_shown; }

void WebPictureWanted() { web_picture_wanted = true; }

EM_JS(void, WebRunEndedJs, (int status), {
    document.title = "velmora exit " + status;
    if (typeof Module.velmoraEnded === "function") Module.velmoraEnded(status);
});

void WebRunEnded(int status) { WebRunEndedJs(status); }

static void WebRunEnd() {
    web_run_over = true;
    emscripten_cancel_main_loop();
    WebRunEnded(web_end());
}

static void WebAnimationFrame() {
    if (web_run_over) return;
    const double now = emscripten_get_now();
    const double behindMax = WEB_FRAME_MS * WEB_FRAMES_PER_CALL_MAX;
    if (now - web_next_frame > behindMax) web_next_frame = now - behindMax;
    while (web_next_frame <= now) {
        web_next_frame += WEB_FRAME_MS;
        web_frame_shown = web_next_frame > now || run_options.screenshotCount > 0 || web_picture_wanted;
        if (web_frame_shown) web_picture_wanted = false;
        const bool going = web_step();
        web_frame_shown = true;
        if (!going) {
            WebRunEnd();
            return;
        }
    }
}

static void WebHeadlessBatch() {
    if (web_run_over) return;
    const double until = emscripten_get_now() + WEB_HEADLESS_BATCH_MS;
    do {
        if (!web_step()) {
            WebRunEnd();
            return;
        }
    } while (emscripten_get_now() < until);
}

void WebFrameOutOfTurn() {
    if (web_run_over || !web_step || run_options.headless) return;
    web_frame_shown = true;
    if (!web_step()) WebRunEnd();
}

void WebFrameLoopRun(bool (*step)(), int (*end)()) {
    web_step = step;
    web_end = end;
    web_run_over = false;
    if (run_options.headless) {
        // Called again as soon as the page has had its turn, not at the display's rate.
        emscripten_set_main_loop(WebHeadlessBatch, 0, EM_FALSE);
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    } else {
        web_next_frame = emscripten_get_now();
        emscripten_set_main_loop(WebAnimationFrame, 0, EM_FALSE);
    }
    // Leaves main for the browser's loop; the page keeps the program running.
    emscripten_exit_with_live_runtime();
}
