// The hidden window of headless runs on SDL: the GL context that --screenshot renders through.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

static SDL_Window* headless_gl_window;
static bool headless_sdl_started;

static bool HeadlessWindowInit(bool screenshots) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!screenshots) return true;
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

static bool HeadlessWindowCreate() {
    if (!headless_sdl_started) return true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    // Without a depth buffer, as the game's window is.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    headless_gl_window = SDL_CreateWindow("DirectX Velmora", 0, 0, CLIENT_WIDTH, CLIENT_HEIGHT,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!headless_gl_window) {
        fprintf(stderr, "velmora: cannot create the hidden window for screenshots: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

static void* HeadlessWindowHandle() { return headless_gl_window; }

// A headless run takes no SDL events: the renderer needs none of the hidden window's.
static bool HeadlessWindowPumpOne() { return false; }

static void HeadlessWindowShutdown() {
    if (headless_gl_window) SDL_DestroyWindow(headless_gl_window);
    headless_gl_window = nullptr;
    if (headless_sdl_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    headless_sdl_started = false;
}

const PLATFORM_HEADLESS_WINDOW platform_headless_window = {
    .init = HeadlessWindowInit,
    .create = HeadlessWindowCreate,
    .handle = HeadlessWindowHandle,
    .pumpOne = HeadlessWindowPumpOne,
    .shutdown = HeadlessWindowShutdown,
    .frameLoopRun = nullptr,
};
