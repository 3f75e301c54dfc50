// The render device: picks the backend, runs its start-up, clear, present, screenshots and shut-down.
#include <cstdio>
#include <cstring>

#include "core/frame.h"
#include "platform/platform.h"
#include "render/renderBackend.h"

// Holds the current backend pointer and sends start-up, per-frame and shut-down calls through it.
// It is never null here: it points at the null renderer until a window's device is made, and goes
// back there when the pipeline fails or rendering shuts down. RenderPipelineInit relies on the
// flag that RenderDeviceInitWindow leaves, so the device comes first. RenderPresent closes each
// frame and notes screenshot results, which RenderScreenshotsReport later turns into one verdict.
// The letterbox and shader source helpers use none of this state.
const RENDER_BACKEND* render_backend = &render_null_backend;

// False until a device init has run and again after a failed one; running without a window counts
// as success, so RenderPipelineInit then goes on quietly with the null renderer.
static bool render_device_ok;
static char render_screenshot_path[512];
static bool render_screenshot_pending;
uint32_t render_screenshot_failures;

enum RENDER_SCREENSHOT_OUTCOME : int8_t {
    RENDER_SCREENSHOT_NOT_TAKEN = 0,
    RENDER_SCREENSHOT_WRITTEN = 1,
    RENDER_SCREENSHOT_FAILED = 2,
};
// What became of each --screenshot, for the exit status.
static RENDER_SCREENSHOT_OUTCOME render_screenshot_outcomes[RUN_SCREENSHOT_MAX];

bool RenderDeviceInitWindow(void* window) {
    // Reset first and switched only after deviceInit succeeds, so a failed start leaves the null
    // renderer in place.
    render_backend = &render_null_backend;
    render_device_ok = true;
    if (!window) return true;
    if (render_window_backend->deviceInit(window)) {
        render_backend = render_window_backend;
        return true;
    }
    const char* call = render_window_backend->deviceFailedCall ? render_window_backend->deviceFailedCall()
                                                               : "D3D11CreateDeviceAndSwapChain";
    const char* reason = render_window_backend->deviceFailedReason ? render_window_backend->deviceFailedReason() : "";
    char text[384];
    if (reason[0] == '\0') snprintf(text, sizeof text, "%s の失敗", call);
    else snprintf(text, sizeof text, "%s の失敗\n\ncannot create the game window: %s", call, reason);
    PlatformMessageBox(text, "kakunin", PLATFORM_MSGBOX_OK);
    // Without a device the game still runs, drawing nothing.
    render_device_ok = false;
    return false;
}

void RenderDeviceInit() { RenderDeviceInitWindow(PlatformWindowHandle(PLATFORM_WINDOW_GAME)); }

bool RenderDeviceActive() { return render_backend == render_window_backend; }

void RenderPipelineInit() {
    if (!render_device_ok) {
        PlatformMessageBox("deviceかdevice_contextがない", "kakunin", PLATFORM_MSGBOX_OK);
        return;
    }
    if (render_backend->pipelineInit()) return;
    // The shaders could not be had: fall back to drawing nothing rather than drawing garbage.
    render_backend->shutdown();
    render_backend = &render_null_backend;
}

void SpriteQuadInit() {
    render_backend->quadInit();
    // This is a copy of the record as it stands now; later changes to the record do not reach it.
    number_texture = texture_records[TEXTURE_ID_NUMBER];
}

void SpriteQuadRelease() {
    if (render_backend->quadRelease) render_backend->quadRelease();
}

void RenderClear() { render_backend->clear(); }

void RenderScreenshotRequest(const char* path) {
    if (!path) return;
    snprintf(render_screenshot_path, sizeof render_screenshot_path, "%s", path);
    render_screenshot_pending = true;
}

void RenderPresent() {
    // Queued sprites must be in the target before it is captured, and captures come before the
    // frame is shown.
    render_backend->flush();
    for (int32_t i = 0; i < run_options.screenshotCount && i < RUN_SCREENSHOT_MAX; i++) {
        if (run_options.screenshots[i].frame != frame_counter) continue;
        const bool written = render_backend->screenshot(run_options.screenshots[i].path);
        render_screenshot_outcomes[i] = written ? RENDER_SCREENSHOT_WRITTEN : RENDER_SCREENSHOT_FAILED;
    }
    if (render_screenshot_pending) {
        // Cleared before the attempt, so a failed request is counted once and not tried again next
        // frame.
        render_screenshot_pending = false;
        if (!render_backend->screenshot(render_screenshot_path)) render_screenshot_failures++;
    }
    render_backend->present();
}

bool RenderScreenshotsReport() {
    bool ok = true;
    for (int32_t i = 0; i < run_options.screenshotCount && i < RUN_SCREENSHOT_MAX; i++) {
        // A failed write was reported by the backend when it happened.
        if (render_screenshot_outcomes[i] == RENDER_SCREENSHOT_NOT_TAKEN) {
            fprintf(stderr, "velmora: screenshot %s not written: the run ended before frame %u\n",
                    run_options.screenshots[i].path, run_options.screenshots[i].frame);
        }
        if (render_screenshot_outcomes[i] != RENDER_SCREENSHOT_WRITTEN) ok = false;
    }
    return ok;
}

void RenderShutdown() {
    render_backend->shutdown();
    render_backend = &render_null_backend;
}

void* RenderGLContext() { return render_backend->glContext(); }

void RenderLetterbox(int32_t dw, int32_t dh, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    if (dw <= 0 || dh <= 0) {
        *x = *y = *w = *h = 0;
        return;
    }
    // Integer cross-multiplication decides which side fills, so exact 16:9 sizes stay exact.
    int64_t fw, fh;
    // For a 1280x1024 window, 1280*1080 = 1382400 is at most 1024*1920 = 1966080, so the width
    // fills: the height is 1382400/1920 = 720 and y is (1024-720)/2 = 152. Adding half the divisor
    // rounds to the nearest pixel.
    if (static_cast<int64_t>(dw) * LOGICAL_SCREEN_HEIGHT <= static_cast<int64_t>(dh) * LOGICAL_SCREEN_WIDTH) {
        fw = dw;
        fh = (static_cast<int64_t>(dw) * LOGICAL_SCREEN_HEIGHT + LOGICAL_SCREEN_WIDTH / 2) / LOGICAL_SCREEN_WIDTH;
    } else {
        fh = dh;
        fw = (static_cast<int64_t>(dh) * LOGICAL_SCREEN_WIDTH + LOGICAL_SCREEN_HEIGHT / 2) / LOGICAL_SCREEN_HEIGHT;
    }
    *w = static_cast<int32_t>(fw);
    *h = static_cast<int32_t>(fh);
    *x = static_cast<int32_t>((dw - fw) / 2);
    *y = static_cast<int32_t>((dh - fh) / 2);
}

bool RenderShaderSourceLoad(const char* path, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return false;
    buffer[0] = '\0';
    // One byte stays free for the terminator; a longer file is refused, not cut.
    size_t n = 0;
    if (PlatformFileRead(path, buffer, capacity - 1, &n) != PLATFORM_FILE_OK || n == 0) {
        buffer[0] = '\0';
        return false;
    }
    buffer[n] = '\0';
    // A zero byte inside the file makes strlen stop short of n, so such a file is refused, since C
    // string users would see it cut.
    return strlen(buffer) == n;
}
