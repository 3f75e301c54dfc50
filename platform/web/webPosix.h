// What the POSIX file calls (platform/posix/posixFile.cpp) use of Linux that Emscripten's C library
// lacks: the exchange of two folders, which the browser's file system does not offer. The call says so,
// and a set save goes through its journal instead.
#pragma once

#include <cerrno>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

inline int renameat2(int, const char*, int, const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}
