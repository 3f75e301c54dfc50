// The page's process entry: the command line from the page, the run's files, then the frames driven by
// the browser's loop, and the run's end told to the page.
#include <emscripten.h>

#include <cstdio>

#include "app/app.h"
#include "platform/platform.h"
#include "platform/web/web.h"
#include "render/render.h"

// The browser's loop: an animation frame runs every 16 ms game frame that has passed since the last,
// then the browser shows the canvas once. After a stall (a hidden tab) at most this many run, and the
// game goes on from there rather than racing to catch up.
constexpr double WEB_FRAME_MS = 16.0;
constexpr int32_t WEB_FRAMES_PER_CALL_MAX = 4;
// --headless runs frames back to back, yielding to the page after this much of the browser's time.
constexpr double WEB_HEADLESS_BATCH_MS = 12.0;

static double web_next_frame;
static bool web_run_over;

static void WebRunEnd() {
    web_run_over = true;
    emscripten_cancel_main_loop();
    int status = AppFinish();
    // An output that could not be written whole fails the run, as a missing state snapshot does.
    if (!RenderScreenshotsReport()) status = 2;
    if (!TraceClose()) {
        fprintf(stderr, "velmora: cannot write the trace file %s\n", run_options.tracePath);
        status = 2;
    }
    if (run_options.recordPath && !PlatformRecordClose()) {
        fprintf(stderr, "velmora: cannot write the record file %s\n", run_options.recordPath);
        status = 2;
    }
    ReplayUnload();
    WebRunEnded(status);
}

static void WebAnimationFrame() {
    if (web_run_over) return;
    const double now = emscripten_get_now();
    if (now - web_next_frame > WEB_FRAME_MS * WEB_FRAMES_PER_CALL_MAX) web_next_frame = now - WEB_FRAME_MS * WEB_FRAMES_PER_CALL_MAX;
    while (web_next_frame <= now) {
        web_next_frame += WEB_FRAME_MS;
        if (!AppFrameStep()) {
            WebRunEnd();
            return;
        }
    }
}

static void WebHeadlessBatch() {
    if (web_run_over) return;
    const double until = emscripten_get_now() + WEB_HEADLESS_BATCH_MS;
    do {
        if (!AppFrameStep()) {
            WebRunEnd();
            return;
        }
    } while (emscripten_get_now() < until);
}

void WebRunLoop() {
    web_run_over = false;
    if (run_options.headless) {
        // Called again as soon as the page has had its turn, not at the display's rate.
        emscripten_set_main_loop(WebHeadlessBatch, 0, 0);
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
        return;
    }
    web_next_frame = emscripten_get_now();
    emscripten_set_main_loop(WebAnimationFrame, 0, 0);
}

EM_JS(void, WebRunEndedJs, (int status), {
    document.title = "velmora exit " + status;
    if (typeof Module.velmoraEnded === "function") Module.velmoraEnded(status);
});

void WebRunEnded(int status) { WebRunEndedJs(status); }

int main(int argc, char** argv) {
    int status = CommandLineParse(argc, argv);
    if (status < 0 && !StartUpFilesFind()) status = 1;
    if (status < 0 && run_options.replayPath) {
        char message[1024];
        if (!ReplayLoad(run_options.replayPath, message, sizeof(message))) {
            fprintf(stderr, "%s\n", message);
            status = 2;
        }
    }
    if (status < 0 && run_options.tracePath && !TraceOpen(run_options.tracePath)) {
        fprintf(stderr, "velmora: cannot write the trace file %s\n", run_options.tracePath);
        status = 2;
    }
    if (status < 0 && run_options.recordPath && !PlatformRecordOpen(run_options.recordPath)) {
        fprintf(stderr, "velmora: cannot write the record file %s\n", run_options.recordPath);
        TraceAbandon();
        status = 2;
    }
    if (status < 0) {
        status = AppStart();
        if (status < 0) {
            WebRunLoop();
            return 0;
        }
        // Started and stopped at once: the run's files are closed as after any run.
        if (!TraceClose()) status = 2;
        if (run_options.recordPath) PlatformRecordClose();
        ReplayUnload();
    }
    WebRunEnded(status);
    return 0;
}
