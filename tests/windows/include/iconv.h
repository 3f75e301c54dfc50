// iconv on Windows, for the tests' expected bytes: the system's own code page converter
// (MultiByteToWideChar and WideCharToMultiByte) between UTF-8 and one "CP<number>" code page.
#pragma once

#include <errno.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

// Declared by hand: the Windows headers would turn the game's WM_ and VK_ constants into macros.
extern "C" {
__declspec(dllimport) int __stdcall MultiByteToWideChar(unsigned int codePage, unsigned long flags, const char* text,
                                                        int length, wchar_t* wide, int wideLength);
__declspec(dllimport) int __stdcall WideCharToMultiByte(unsigned int codePage, unsigned long flags,
                                                        const wchar_t* wide, int wideLength, char* text, int length,
                                                        const char* fallback, int* usedFallback);
}

typedef void* iconv_t;

// The code page number of "CP932" or "UTF-8"; 0 for anything else.
inline unsigned int VelmoraTestCodePage(const char* name) {
    if (std::strcmp(name, "UTF-8") == 0) return 65001;
    if (std::strncmp(name, "CP", 2) == 0 && name[2] >= '1' && name[2] <= '9') return static_cast<unsigned int>(std::atoi(name + 2));
    return 0;
}

// Only from UTF-8 into a code page: the direction the tests need.
inline iconv_t iconv_open(const char* to, const char* from) {
    const unsigned int page = VelmoraTestCodePage(to);
    if (VelmoraTestCodePage(from) != 65001 || page == 0 || page == 65001) {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    return reinterpret_cast<iconv_t>(static_cast<size_t>(page));
}

inline int iconv_close(iconv_t) { return 0; }

// Converts the whole input in one go; a byte that is not UTF-8, or a character the code page lacks,
// fails with EILSEQ as iconv does, and too small an output with E2BIG. Nothing is consumed then.
inline size_t iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft) {
    if (!in || !*in || *inLeft == 0) return 0;
    const unsigned int page = static_cast<unsigned int>(reinterpret_cast<size_t>(cd));
    constexpr unsigned long MB_ERR_INVALID_CHARS = 0x8, WC_NO_BEST_FIT_CHARS = 0x400;
    const int length = static_cast<int>(*inLeft);
    const int wideLength = MultiByteToWideChar(65001, MB_ERR_INVALID_CHARS, *in, length, nullptr, 0);
    if (wideLength <= 0) {
        errno = EILSEQ;
        return static_cast<size_t>(-1);
    }
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(65001, MB_ERR_INVALID_CHARS, *in, length, &wide[0], wideLength);
    int usedFallback = 0;
    const int needed = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr,
                                           &usedFallback);
    if (needed <= 0 || usedFallback) {
        errno = EILSEQ;
        return static_cast<size_t>(-1);
    }
    if (static_cast<size_t>(needed) > *outLeft) {
        errno = E2BIG;
        return static_cast<size_t>(-1);
    }
    WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, *out, needed, nullptr, nullptr);
    *in += *inLeft;
    *inLeft = 0;
    *out += needed;
    *outLeft -= static_cast<size_t>(needed);
    return 0;
}
