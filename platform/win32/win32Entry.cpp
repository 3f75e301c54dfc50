// The process entry of the Windows game: the command line as Windows holds it, in UTF-16, turned
// into the UTF-8 arguments the game reads. The runtime's own arguments are in the ANSI code page,
// which cannot hold every name (a Japanese folder on a Western system, say).
#include <cstdio>
#include <cstring>

#include "platform/win32/win32Native.h"

#include <shellapi.h>

// The game's entry (app/main.cpp, renamed for this build by cmake/windows.cmake).
int VelmoraMain(int argc, char** argv);

int main() {
    int argc = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!wide || argc <= 0) {
        std::fprintf(stderr, "velmora: cannot read the command line (error %lu)\n", GetLastError());
        return 2;
    }
    // Once, before anything else: the arguments live as long as the process.
    char** argv = static_cast<char**>(LocalAlloc(LPTR, sizeof(char*) * (static_cast<size_t>(argc) + 1)));
    for (int i = 0; argv && i < argc; i++) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        argv[i] = bytes > 0 ? static_cast<char*>(LocalAlloc(LPTR, static_cast<size_t>(bytes))) : nullptr;
        if (!argv[i] || !WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argv[i], bytes, nullptr, nullptr)) {
            std::fprintf(stderr, "velmora: argument %d is not valid text\n", i);
            return 2;
        }
    }
    LocalFree(wide);
    if (!argv) return 2;
    return VelmoraMain(argc, argv);
}
