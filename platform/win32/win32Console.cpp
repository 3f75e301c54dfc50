// The console of a window program: started from a command prompt, --help and the error lines go
// to that prompt; double-clicked, there is none and nothing is opened.
#include <cstdio>

#include "platform/win32/win32Native.h"

static bool Win32HandleMissing(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// Before main: output a parent already gave us (a pipe, a file, Wine's terminal) is kept as it is.
static const bool win32_console_attached = [] {
    if (!Win32HandleMissing(STD_ERROR_HANDLE) || !AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    if (Win32HandleMissing(STD_OUTPUT_HANDLE)) std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    return true;
}();
