// Where the executable and the player's folder are, on Windows: the module's own path and the
// roaming application data folder, both as UTF-8 with the system's backslashes.
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/filesOs.h"
#include "platform/platform.h"
#include "platform/win32/win32Native.h"

#include <objbase.h>
#include <shlobj.h>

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

// A full path the game can append "/rom" to: a drive letter and a separator ("C:\"), or a share ("\\").
static bool Win32PathAbsolute(const wchar_t* path) {
    const bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                       path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool share = (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
    return drive || share;
}

bool PlatformExecutableFolder(char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    static wchar_t path[FILES_PATH_MAX];
    const DWORD length = GetModuleFileNameW(nullptr, path, FILES_PATH_MAX);
    // A path that fills the buffer may have been cut: refuse it rather than use a wrong folder.
    if (length == 0 || length >= FILES_PATH_MAX) return false;
    // Started through a \\?\ path, the module's path keeps that prefix, which takes no "/" after it; the
    // ordinary form is used where it is short enough for the ordinary calls.
    const wchar_t* folder = path;
    if (wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0 && length - 6 < MAX_PATH) {
        folder = path + 6;
        path[6] = L'\\';  // \\?\UNC\server\share -> \\server\share
    } else if (wcsncmp(path, L"\\\\?\\", 4) == 0 && length - 4 < MAX_PATH) {
        folder = path + 4;
    }
    wchar_t* slash = wcsrchr(const_cast<wchar_t*>(folder), L'\\');
    if (!slash) return false;
    // An executable at the top of a drive keeps "C:\" as its folder: "C:" alone would name the drive's
    // current directory.
    if (slash == folder + 2 && folder[1] == L':') slash++;
    *slash = L'\0';
    return Win32Narrow(folder, out, size);
}

// The roaming application data folder as the shell knows it, redirected or not; nullptr when there is
// none. shell32 is loaded only for this, when a player's file is first needed outside the game's folder.
static wchar_t* Win32KnownAppData() {
    typedef HRESULT(WINAPI * SH_GET_KNOWN_FOLDER_PATH)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);
    HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shell) return nullptr;
    const SH_GET_KNOWN_FOLDER_PATH get = reinterpret_cast<SH_GET_KNOWN_FOLDER_PATH>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    wchar_t* known = nullptr;
    if (!get || FAILED(get(FOLDERID_RoamingAppData, 0, nullptr, &known))) {
        if (known) CoTaskMemFree(known);
        known = nullptr;
    }
    // shell32 stays loaded: freeing it again saves nothing worth its load time.
    return known;
}

// %APPDATA%\velmora, the usual home of a Windows game's own files: the shell's roaming application data
// folder, else the APPDATA variable when it holds a full path. A relative one would put the files
// into whatever the working directory is, so it is not taken.
bool PlatformUserDataFolder(char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    char folder[FILES_PATH_MAX];
    bool found = false;
    if (wchar_t* known = Win32KnownAppData()) {
        found = Win32PathAbsolute(known) && Win32Narrow(known, folder, sizeof folder);
        CoTaskMemFree(known);
    }
    if (!found) {
        const wchar_t* appData = _wgetenv(L"APPDATA");
        found = appData && Win32PathAbsolute(appData) && Win32Narrow(appData, folder, sizeof folder);
    }
    if (!found) return false;
    // "C:\" already ends in a separator.
    const size_t length = strlen(folder);
    const bool separated = length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/');
    const int written = snprintf(out, size, separated ? "%svelmora" : "%s\\velmora", folder);
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// std::filesystem would read a narrow string in the ANSI code page, so a folder named in any other script
// (a player's name in C:\Users, a Japanese folder the game was unpacked into) is converted as UTF-8 both ways.
std::filesystem::path FilesOsPathOf(const char* utf8) {
    return std::filesystem::path(reinterpret_cast<const char8_t*>(utf8));
}

std::string FilesOsTextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The unpacked folder: rom\ beside velmora.exe ("C:\" already ends in a separator).
std::filesystem::path FilesOsInstalledDataFolder(const char* executableFolder, const char** separator) {
    const char last = executableFolder[0] ? executableFolder[strlen(executableFolder) - 1] : '\\';
    *separator = last == '\\' || last == '/' ? "" : "\\";
    return FilesOsPathOf(executableFolder);
}

void FilesOsUserFolderMissingSay() {
    fprintf(stderr, "velmora: no folder for the player's files: Windows names no application data folder "
                    "(APPDATA)\n");
}

char FilesOsSeparator() { return '\\'; }
