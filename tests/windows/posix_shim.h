// The few POSIX calls the unit tests use for their scratch folders, on Windows (forced into each
// test program of the Windows build; the game itself goes through the platform layer instead).
#pragma once

#include <direct.h>
#include <errno.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utime.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

// Declared by hand, with the very types of the Windows headers: those headers would turn the game's
// WM_ and VK_ constants into macros.
struct _SECURITY_ATTRIBUTES;
struct _BY_HANDLE_FILE_INFORMATION;
extern "C" {
__declspec(dllimport) unsigned char __stdcall CreateSymbolicLinkA(const char* link, const char* target,
                                                                  unsigned long flags);
__declspec(dllimport) unsigned long __stdcall GetFileAttributesA(const char* path);
__declspec(dllimport) void* __stdcall CreateFileA(const char* path, unsigned long access, unsigned long share,
                                                  _SECURITY_ATTRIBUTES* security, unsigned long disposition,
                                                  unsigned long flags, void* templateFile);
__declspec(dllimport) int __stdcall GetFileInformationByHandle(void* file, _BY_HANDLE_FILE_INFORMATION* info);
__declspec(dllimport) int __stdcall CloseHandle(void* handle);
}

// The runtime's _mktemp gives only 26 names per pattern and process; a test program needs more.
inline char* mkdtemp(char* pattern) {
    const size_t length = std::strlen(pattern);
    if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return nullptr;
    static unsigned counter;
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 1000; attempt++) {
        unsigned value = static_cast<unsigned>(_getpid()) * 7919u + (counter++) * 104729u + static_cast<unsigned>(attempt);
        for (size_t i = length - 6; i < length; i++) {
            pattern[i] = digits[value % 36];
            value /= 36;
        }
        if (_mkdir(pattern) == 0) return pattern;
    }
    return nullptr;
}

inline int VelmoraTestMkdir(const char* path, int) { return _mkdir(path); }
#define mkdir(path, mode) VelmoraTestMkdir(path, mode)

// Folder permissions do not stop writes on Windows: the tests that rely on them take the
// administrator's path, as they do for root on Linux.
inline int geteuid() { return 0; }

#ifndef S_IFLNK
#define S_IFLNK 0120000
#endif
#ifndef S_ISLNK
#define S_ISLNK(m) (((m) & S_IFMT) == S_IFLNK)
#endif

// The runtime's stat leaves st_ino 0; the tests tell a file replaced from one written in place by
// it, so it is taken from the file's index on its volume (folded into the field's 16 bits). lstat
// reports a symbolic link (a reparse point) as a link rather than what it names.
inline int VelmoraTestStat(const char* path, struct stat* info, bool link) {
    constexpr unsigned long INVALID = 0xFFFFFFFFul, REPARSE_POINT = 0x400, BACKUP_SEMANTICS = 0x02000000,
                            OPEN_REPARSE_POINT = 0x00200000, SHARE_ALL = 7, OPEN_EXISTING = 3;
    const unsigned long attributes = GetFileAttributesA(path);
    const bool isLink = link && attributes != INVALID && (attributes & REPARSE_POINT);
    if (isLink) {
        std::memset(info, 0, sizeof *info);
        info->st_mode = S_IFLNK | 0777;
    } else if ((stat)(path, info) != 0) {
        return -1;
    }
    void* file = CreateFileA(path, 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                             BACKUP_SEMANTICS | (isLink ? OPEN_REPARSE_POINT : 0), nullptr);
    if (file == reinterpret_cast<void*>(-1)) return 0;
    // BY_HANDLE_FILE_INFORMATION: thirteen DWORDs, the file index in the last two.
    unsigned long words[13] = {};
    if (GetFileInformationByHandle(file, reinterpret_cast<_BY_HANDLE_FILE_INFORMATION*>(words))) {
        const unsigned long long index = (static_cast<unsigned long long>(words[11]) << 32) | words[12];
        info->st_ino = static_cast<_ino_t>(index ^ (index >> 16) ^ (index >> 32) ^ (index >> 48));
    }
    CloseHandle(file);
    return 0;
}
#define stat(path, info) VelmoraTestStat(path, info, false)
inline int lstat(const char* path, struct stat* info) { return VelmoraTestStat(path, info, true); }

// A linked folder (the scratch folders' rom/) is built as a tree of hard links instead: Wine answers
// a folder symbolic link as made but leaves nothing a later open could follow. A file link that does
// not appear (Wine makes none either) fails, so that the cases needing one can say so and skip.
inline int symlink(const char* target, const char* link) {
    struct _stat info;
    if (_stat(target, &info) == 0 && (info.st_mode & _S_IFDIR)) {
        std::error_code error;
        std::filesystem::copy(target, link,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links,
                              error);
        if (!error) return 0;
        std::filesystem::remove_all(link, error);
        std::filesystem::copy(target, link, std::filesystem::copy_options::recursive, error);
        return error ? -1 : 0;
    }
    unsigned long flags = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!CreateSymbolicLinkA(link, target, flags)) return -1;
    if (GetFileAttributesA(link) == 0xFFFFFFFFul) {
        errno = ENOSYS;
        return -1;
    }
    return 0;
}

// The runtime's ftruncate takes a 32-bit length; the tests make sparse files of several gigabytes.
// Wine's runtime sets the new end of file, which leaves the file sparse on the host; Microsoft's
// writes the zeros out.
#undef ftruncate
#define ftruncate(fd, length) _chsize_s(fd, length)

inline int utimes(const char* path, const struct timeval times[2]) {
    struct _utimbuf stamp = {static_cast<time_t>(times[0].tv_sec), static_cast<time_t>(times[1].tv_sec)};
    return _utime(path, &stamp);
}

// An empty value removes the variable on Windows, as unsetenv does.
inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}
inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }
