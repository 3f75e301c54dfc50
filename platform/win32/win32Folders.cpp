// Where the executable and the player's folder are, on Windows: the module's own path and the
// roaming application data folder, both as UTF-8 with the system's backslashes.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/win32/win32Native.h"

// Wide text to UTF-8 in out; false when it does not fit.
static bool Win32Narrow(const wchar_t* text, char* out, size_t size) {
    if (size == 0 || size > 0x7FFFFFFF) return false;
    const int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, static_cast<int>(size), nullptr, nullptr);
    if (written <= 0) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool PlatformExecutableFolder(char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    wchar_t path[FILES_PATH_MAX];
    const DWORD length = GetModuleFileNameW(nullptr, path, FILES_PATH_MAX);
    // A path that fills the buffer may have been cut: refuse it rather than use a wrong folder.
    if (length == 0 || length >= FILES_PATH_MAX) return false;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash) return false;
    *slash = L'\0';
    return Win32Narrow(path, out, size);
}

// %APPDATA%\velmora, the usual home of a Windows game's own files.
bool PlatformUserDataFolder(char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || !appData[0]) return false;
    char folder[FILES_PATH_MAX];
    if (!Win32Narrow(appData, folder, sizeof folder)) return false;
    const int written = snprintf(out, size, "%s\\velmora", folder);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}
