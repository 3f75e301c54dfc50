// The hidden window of headless runs on Windows: the swap chain that --screenshot renders through.
#include <cstdio>

#include "platform/platform.h"
#include "platform/win32/win32Native.h"

static HWND headless_window;

static bool HeadlessWindowInit(bool) { return true; }

static bool HeadlessWindowCreate() {
    if (headless_window) return true;
    headless_window = Win32GameWindowCreate();
    if (!headless_window) {
        fprintf(stderr, "velmora: cannot create the hidden window for screenshots (error %lu)\n", GetLastError());
        return false;
    }
    return true;
}

static void* HeadlessWindowHandle() { return headless_window; }

// The hidden window's own messages are taken so its queue never fills; none of them reaches the game.
static bool HeadlessWindowPumpOne() {
    if (!headless_window) return false;
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    DispatchMessageW(&msg);
    return true;
}

static void HeadlessWindowShutdown() {
    if (headless_window) DestroyWindow(headless_window);
    headless_window = nullptr;
}

const PLATFORM_HEADLESS_WINDOW platform_headless_window = {
    .init = HeadlessWindowInit,
    .create = HeadlessWindowCreate,
    .handle = HeadlessWindowHandle,
    .pumpOne = HeadlessWindowPumpOne,
    .shutdown = HeadlessWindowShutdown,
    .frameLoopRun = nullptr,
};
