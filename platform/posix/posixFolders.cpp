// Where the executable and the player's folder are, on Linux: shared by the SDL and headless backends.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/filesOs.h"
#include "platform/platform.h"

bool PlatformExecutableFolder(char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    // The kernel's link names the real file, with every symbolic link on the way resolved.
    char path[FILES_PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return false;
    path[length] = '\0';
    char* slash = strrchr(path, '/');
    if (!slash) return false;
    if (slash == path) slash++;  // an executable in / keeps "/" as its folder
    *slash = '\0';
    if (strlen(path) >= size) return false;
    strcpy(out, path);
    return true;
}

// The XDG base directory rules: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
bool PlatformUserDataFolder(char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    const char* xdg = getenv("XDG_DATA_HOME");
    int written = -1;
    if (xdg && xdg[0] == '/') {
        written = snprintf(out, size, "%s/velmora", xdg);
    } else {
        const char* home = getenv("HOME");
        if (!home || home[0] != '/') {
            const struct passwd* user = getpwuid(getuid());
            home = user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : nullptr;
        }
        if (!home) return false;
        written = snprintf(out, size, "%s/.local/share/velmora", home);
    }
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// Linux paths are bytes: UTF-8 goes in and comes out as it is.
std::filesystem::path FilesOsPathOf(const char* utf8) { return std::filesystem::path(utf8); }

std::string FilesOsTextOf(const std::filesystem::path& path) { return path.string(); }

// Installed as PREFIX/bin/velmora with its data in PREFIX/share/velmora.
std::filesystem::path FilesOsInstalledDataFolder(const char* executableFolder, const char** separator) {
    *separator = "/";
    return FilesOsPathOf(executableFolder).parent_path() / "share" / "velmora";
}

void FilesOsUserFolderMissingSay() {
    // A folder name that does not fit a path is said as such, not taken for an unset variable.
    const char* xdg = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (xdg && xdg[0] == '/')
        fprintf(stderr, "velmora: no folder for the player's files: XDG_DATA_HOME (%zu bytes) with /velmora "
                        "after it is longer than the %zu bytes a path may have\n", strlen(xdg), FILES_PATH_MAX);
    else if (home && home[0] == '/')
        fprintf(stderr, "velmora: no folder for the player's files: HOME (%zu bytes) with "
                        "/.local/share/velmora after it is longer than the %zu bytes a path may have\n",
                strlen(home), FILES_PATH_MAX);
    else
        fprintf(stderr, "velmora: no folder for the player's files: neither XDG_DATA_HOME nor HOME is set\n");
}

char FilesOsSeparator() { return '/'; }
