// Headless backend: no window, no pacing, message boxes answered with their default button.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

// A virtual clock: frames run back to back, so it only has to move forward.
static uint32_t headless_clock;
// With --screenshot the renderer needs a GL context, which lives in a hidden window.
static SDL_Window* headless_gl_window;
static bool headless_sdl_started;

static bool HeadlessInit() {
    headless_clock = 0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (run_options.screenshotCount <= 0) return true;
    // Without an X server SDL's offscreen driver still gives an EGL context for reading pixels back.
    const char* display = getenv("DISPLAY");
    if (!display || !display[0]) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "velmora: cannot start video for screenshots: %s\n", SDL_GetError());
        return false;
    }
    headless_sdl_started = true;
    return true;
}

static bool HeadlessWindowsCreate() {
    if (!headless_sdl_started) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    headless_gl_window = SDL_CreateWindow("DirectX Velmora", 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!headless_gl_window) {
        fprintf(stderr, "velmora: cannot create the hidden window for screenshots: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

static void HeadlessWindowShow(PLATFORM_WINDOW, bool) {}

static void* HeadlessWindowHandle(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME ? headless_gl_window : nullptr;
}

// The game window counts as in front unless a replay took its activation away.
static bool HeadlessWindowIsForeground(PLATFORM_WINDOW window) {
    return window == PLATFORM_WINDOW_GAME && platform_game_active;
}

static uint32_t HeadlessTicks() { return headless_clock += 16; }

static void HeadlessWaitEvents(uint32_t) {}

static bool HeadlessPumpOne() { return false; }

static void HeadlessPadRead(PAD_STATE* state) { memset(state, 0, sizeof(*state)); }

static PLATFORM_MSGBOX_ANSWER HeadlessMessageBox(const char*, const char*, PLATFORM_MSGBOX_BUTTONS buttons) {
    return PlatformMessageBoxDefault(buttons);
}

static void HeadlessFrameDone() {}

static void HeadlessShutdown() {
    if (headless_gl_window) SDL_DestroyWindow(headless_gl_window);
    headless_gl_window = nullptr;
    if (headless_sdl_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    headless_sdl_started = false;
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
