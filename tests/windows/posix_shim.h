// The few POSIX calls the unit tests use for their scratch folders, on Windows (forced into each
// test program of the Windows build; the game itself goes through the platform layer instead).
#pragma once

#include <direct.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

// Declared by hand: the Windows headers would turn the game's WM_ and VK_ constants into macros.
extern "C" __declspec(dllimport) unsigned char __stdcall CreateSymbolicLinkA(const char* link, const char* target,
                                                                             unsigned long flags);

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

inline int symlink(const char* target, const char* link) {
    struct _stat info;
    unsigned long flags = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (_stat(target, &info) == 0 && (info.st_mode & _S_IFDIR)) flags |= 0x1;  // SYMBOLIC_LINK_FLAG_DIRECTORY
    return CreateSymbolicLinkA(link, target, flags) ? 0 : -1;
}
