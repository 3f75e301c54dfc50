// The few POSIX calls the unit tests use for their scratch folders, on Windows (forced into each
// test program of the Windows build; the game itself goes through the platform layer instead).
#pragma once

#include <direct.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// A linked folder (the scratch folders' rom/) is built as a tree of hard links instead: Wine answers
// a folder symbolic link as made but leaves nothing a later open could follow.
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
    return CreateSymbolicLinkA(link, target, flags) ? 0 : -1;
}
