// Replacing a file safely on Windows: temporary file, flush to disk, then one replacing move.
#include <fcntl.h>
#include <stdlib.h>

#include "platform/platform.h"
#include "platform/win32/win32Native.h"

// Every file opens in binary mode, as on Linux: traces, snapshots, the high scores and the map
// sources are written byte for byte, with no LF turned into CR LF. Set before main runs.
static const int win32_files_binary = (_fmode = _O_BINARY);

bool PlatformFileReplace(const char* path, const void* data, size_t size) {
    wchar_t target[MAX_PATH + 8];
    wchar_t temporary[MAX_PATH + 8];
    Win32Widen(path, target, MAX_PATH);
    if (!target[0] || lstrlenW(target) >= MAX_PATH - 4) return false;
    lstrcpyW(temporary, target);
    lstrcatW(temporary, L".tmp");
    HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    bool ok = true;
    while (ok && size > 0) {
        DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        ok = WriteFile(file, bytes, chunk, &written, nullptr) && written > 0;
        bytes += written;
        size -= written;
    }
    ok = ok && FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    // ReplaceFileW keeps the old file's attributes and access rights; a first save has nothing to keep.
    if (ok && GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES) {
        ok = ReplaceFileW(target, temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
             MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    } else if (ok) {
        ok = MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!ok) DeleteFileW(temporary);
    return ok;
}
