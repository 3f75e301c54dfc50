// fopen on Windows with the game's UTF-8 paths: every fopen of the program is linked to this one
// (-Wl,--wrap=fopen, cmake/windows.cmake), which opens the file through the wide call, since the
// runtime's fopen reads a path in the ANSI code page.
#include <cstdio>

#include "platform/win32/win32Native.h"

extern "C" FILE* __wrap_fopen(const char* path, const char* mode) {
    static wchar_t widePath[FILES_PATH_MAX];
    wchar_t wideMode[16];
    if (!path || !mode) return nullptr;
    // A path that does not fit is refused, not cut to another file's name.
    if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, widePath, FILES_PATH_MAX) ||
        !MultiByteToWideChar(CP_UTF8, 0, mode, -1, wideMode, 16))
        return nullptr;
    return _wfopen(widePath, wideMode);
}
