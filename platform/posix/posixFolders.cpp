// Where the executable and the player's folder are, on Linux: shared by the SDL and headless backends.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
