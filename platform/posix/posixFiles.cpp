// Replacing a file safely on POSIX systems: temporary file, fsync, rename, folder sync.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

static bool PosixWriteAll(int fd, const uint8_t* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be opened or synced is no reason to fail.
static void PosixFolderSync(const char* path) {
    char folder[4096];
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::strcpy(folder, ".");
    } else {
        const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        if (length >= sizeof folder) return;
        std::memcpy(folder, path, length);
        folder[length] = '\0';
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool PlatformFileReplace(const char* path, const void* data, size_t size) {
    char temporary[4096];
    const int needed = std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    if (needed < 0 || static_cast<size_t>(needed) >= sizeof temporary) return false;
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The replacement keeps the permissions the player's file had.
    struct stat old;
    if (stat(path, &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);
    bool ok = PosixWriteAll(fd, static_cast<const uint8_t*>(data), size);
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary, path) == 0;
    if (!ok) {
        unlink(temporary);
        return false;
    }
    PosixFolderSync(path);
    return true;
}
