// The file functions on Windows: the calls a file is read with, replacing files through a
// flushed temporary file and one replacing move, as the POSIX side does with rename, and the file calls
// the portable set save and output files are built on.
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/filesOs.h"
#include "platform/platform.h"
#include "platform/win32/win32Native.h"

// Every file opens in binary mode, as on Linux: traces, snapshots, the high scores and the map
// sources are written byte for byte, with no LF turned into CR LF. Set before main runs.
static const int win32_files_binary = (_fmode = _O_BINARY);

// Paths longer than this are refused rather than cut.
constexpr int WIN32_PATH_MAX = 1024;
// A leftover younger than this may be another game's save in progress; a save takes milliseconds.
constexpr ULONGLONG WIN32_LEFTOVER_AGE_SECONDS = 60;
constexpr int WIN32_UNIQUE_TRIES = 100;
// The six letters or digits after a temporary file's ".tmp-".
constexpr int WIN32_SUFFIX_LENGTH = 6;

static bool Win32Path(const char* path, wchar_t* out) {
    if (!path || !path[0]) return false;
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out, WIN32_PATH_MAX) > 0;
}

// What the last failed call could not do, with the system's reason; empty when it recorded none.
static char win32_failure_text[192];

// Keeps what failed and why (the last error as the failing call left it) for PlatformFileResultText.
// The reasons a player can act on are named in words; the system's own message would come in the
// code page of the machine's language, which the game's UTF-8 output cannot carry.
static PLATFORM_FILE_RESULT Win32Failed(const char* doing) {
    const DWORD error = GetLastError();
    const char* reason = nullptr;
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: reason = "the disk is full"; break;
    case ERROR_ACCESS_DENIED: reason = "access is denied"; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: reason = "another program has it open"; break;
    case ERROR_WRITE_PROTECT: reason = "the disk is write-protected"; break;
    case ERROR_FILENAME_EXCED_RANGE: reason = "the path is too long"; break;
    case ERROR_NOT_READY: reason = "the drive is not ready"; break;
    default: break;
    }
    if (reason) std::snprintf(win32_failure_text, sizeof win32_failure_text, "cannot %s: %s", doing, reason);
    else std::snprintf(win32_failure_text, sizeof win32_failure_text, "cannot %s: Windows error %lu", doing, error);
    SetLastError(error);
    return PLATFORM_FILE_FAILED;
}

const char* FilesOsFailureText() { return win32_failure_text; }

static PLATFORM_FILE_RESULT Win32Missing() {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PLATFORM_FILE_MISSING
                                                                           : Win32Failed("open it");
}

// ---- The calls platform/fileRead.cpp reads a file with.
void FilesOsFailureClear() { win32_failure_text[0] = '\0'; }

PLATFORM_FILE_RESULT FilesOsFailed(const char* doing) { return Win32Failed(doing); }

// A name that is no path here (not UTF-8, or too long) names nothing.
PLATFORM_FILE_RESULT FilesOsLook(const char* path) {
    wchar_t wide[WIN32_PATH_MAX];
    if (!Win32Path(path, wide)) return PLATFORM_FILE_MISSING;
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Win32Missing();
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return PLATFORM_FILE_NOT_REGULAR;
    return PLATFORM_FILE_OK;
}

// A handle opens without waiting for data, whatever it names.
PLATFORM_FILE_RESULT FilesOsOpenRead(const char* path, FILES_OS_FILE* file) {
    wchar_t wide[WIN32_PATH_MAX];
    if (!Win32Path(path, wide)) return PLATFORM_FILE_MISSING;
    const HANDLE handle = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Win32Missing();
    *file = reinterpret_cast<FILES_OS_FILE>(handle);
    return PLATFORM_FILE_OK;
}

PLATFORM_FILE_RESULT FilesOsOpenedLook(FILES_OS_FILE file, uint64_t* length) {
    const HANDLE handle = reinterpret_cast<HANDLE>(file);
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK) return PLATFORM_FILE_NOT_REGULAR;
    if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0) return Win32Failed("look at it");
    *length = static_cast<uint64_t>(size.QuadPart);
    return PLATFORM_FILE_OK;
}

// ReadFile is asked for at most 1 GiB at a time; the caller asks again for the rest.
bool FilesOsRead(FILES_OS_FILE file, void* buffer, size_t size, size_t* got) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, piece, &n, nullptr)) return false;
    *got = n;
    return true;
}

// A read at an offset of its own moves the handle's position too, but nothing here reads by position.
bool FilesOsReadAt(FILES_OS_FILE file, uint64_t offset, void* buffer, size_t size, size_t* got) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(file), buffer, piece, &n, &at)) {
        *got = 0;
        return GetLastError() == ERROR_HANDLE_EOF;
    }
    *got = n;
    return true;
}

void FilesOsClose(FILES_OS_FILE file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

static bool Win32FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
    wchar_t wide[WIN32_PATH_MAX];
    if (!Win32Path(path, wide)) return false;
    HANDLE file = CreateFileW(wide, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(file, info) != 0;
    CloseHandle(file);
    return ok;
}

bool PlatformFileSame(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION first, second;
    if (!Win32FileIdentity(a, &first) || !Win32FileIdentity(b, &second)) return false;
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// Whether target may be replaced: missing is fine, a folder or a read-only file is not.
static PLATFORM_FILE_RESULT Win32CheckReplaceable(const wchar_t* target) {
    const DWORD attributes = GetFileAttributesW(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Win32Missing();
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return PLATFORM_FILE_NOT_REGULAR;
    if (attributes & FILE_ATTRIBUTE_READONLY) return PLATFORM_FILE_READ_ONLY;
    return PLATFORM_FILE_OK;
}

// Six letters or digits that differ between calls and between processes.
static void Win32UniqueSuffix(wchar_t* out) {
    static uint32_t counter;
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    uint64_t mix = (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ static_cast<uint64_t>(now.QuadPart) ^
                   (static_cast<uint64_t>(GetTickCount64()) << 20) ^ (static_cast<uint64_t>(++counter) * 0x9E3779B97F4A7C15ull);
    static const wchar_t digits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < WIN32_SUFFIX_LENGTH; i++) {
        mix ^= mix >> 29;
        mix *= 0xBF58476D1CE4E5B9ull;
        out[i] = digits[(mix >> 40) % 36];
    }
    out[WIN32_SUFFIX_LENGTH] = 0;
}

// Removes what a killed save of ours left beside target: files named target + ".tmp-" and six
// characters, untouched for a minute. Anything else of a like name is the player's and stays.
static void Win32LeftoversRemove(const wchar_t* target) {
    wchar_t pattern[WIN32_PATH_MAX];
    const int length = lstrlenW(target);
    if (length + 6 >= WIN32_PATH_MAX) return;
    lstrcpyW(pattern, target);
    lstrcatW(pattern, L".tmp-*");
    int folderLength = length;
    while (folderLength > 0 && target[folderLength - 1] != L'/' && target[folderLength - 1] != L'\\') folderLength--;
    const int nameLength = length - folderLength + 5 + WIN32_SUFFIX_LENGTH;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now = (static_cast<ULONGLONG>(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (lstrlenW(found.cFileName) != nameLength || folderLength + nameLength >= WIN32_PATH_MAX) continue;
        const ULONGLONG written =
            (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        // File times count 100-nanosecond steps.
        if (now < written || now - written < WIN32_LEFTOVER_AGE_SECONDS * 10000000ull) continue;
        wchar_t path[WIN32_PATH_MAX];
        lstrcpynW(path, target, folderLength + 1);
        lstrcatW(path, found.cFileName);
        DeleteFileW(path);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Writes all of data to file in pieces WriteFile takes, flushes it to the disk and closes it; false
// when any of that failed (the handle is closed either way).
static bool Win32WriteFlushClose(HANDLE file, const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    bool ok = true;
    while (ok && size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        ok = WriteFile(file, bytes, chunk, &written, nullptr) && written > 0;
        bytes += written;
        size -= written;
    }
    ok = ok && FlushFileBuffers(file);
    if (!ok) Win32Failed("write the new file");
    const bool closed = CloseHandle(file) != 0;
    if (ok && !closed) Win32Failed("write the new file");
    return closed && ok;
}

// Writes bytes to a fresh file target + ".tmp-" + six characters (never an existing name, so no
// leftover can block the save) and flushes them to the disk; the name is left in temporary. On
// failure nothing is left.
static bool Win32WriteTemporary(const wchar_t* target, const void* data, size_t size, wchar_t* temporary) {
    if (lstrlenW(target) + 5 + WIN32_SUFFIX_LENGTH >= WIN32_PATH_MAX) return false;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < WIN32_UNIQUE_TRIES && file == INVALID_HANDLE_VALUE; attempt++) {
        wchar_t suffix[WIN32_SUFFIX_LENGTH + 1];
        Win32UniqueSuffix(suffix);
        lstrcpyW(temporary, target);
        lstrcatW(temporary, L".tmp-");
        lstrcatW(temporary, suffix);
        file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
            error != ERROR_ACCESS_DENIED) {
            Win32Failed("create the new file beside it");
            return false;
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        Win32Failed("create the new file beside it");
        return false;
    }
    const bool ok = Win32WriteFlushClose(file, data, size);
    if (!ok) DeleteFileW(temporary);
    return ok;
}

// ReplaceFileW keeps the old file's attributes and access rights; a first save has nothing to keep.
static bool Win32MoveOver(const wchar_t* temporary, const wchar_t* target, bool exists) {
    bool ok = exists && ReplaceFileW(target, temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    ok = ok || MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        Win32Failed("move the new file into its place");
        DeleteFileW(temporary);
    }
    return ok;
}

// A folder the player marked read-only takes no new file.
static bool Win32FolderReadOnly(const wchar_t* path) {
    wchar_t folder[WIN32_PATH_MAX];
    lstrcpyW(folder, path);
    wchar_t* cut = nullptr;
    for (wchar_t* c = folder; *c; ++c) {
        if (*c == L'/' || *c == L'\\') cut = c;
    }
    if (cut) *cut = 0;
    else lstrcpyW(folder, L".");
    const DWORD attributes = GetFileAttributesW(folder[0] ? folder : L"\\");
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Writes over the file where it is: for a writable file the player keeps in a read-only folder.
static PLATFORM_FILE_RESULT Win32Overwrite(const wchar_t* target, const void* data, size_t size) {
    HANDLE file = CreateFileW(target, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Win32Failed("open it for writing");
    const bool ok = Win32WriteFlushClose(file, data, size);
    return ok ? PLATFORM_FILE_OK : PLATFORM_FILE_FAILED;
}

PLATFORM_FILE_RESULT PlatformFileReplace(const char* path, const void* bytes, size_t size) {
    win32_failure_text[0] = '\0';
    wchar_t target[WIN32_PATH_MAX], temporary[WIN32_PATH_MAX];
    if (!Win32Path(path, target)) return PLATFORM_FILE_FAILED;
    const PLATFORM_FILE_RESULT state = Win32CheckReplaceable(target);
    if (state != PLATFORM_FILE_OK && state != PLATFORM_FILE_MISSING) return state;
    if (Win32FolderReadOnly(target)) {
        return state == PLATFORM_FILE_OK ? Win32Overwrite(target, bytes, size) : PLATFORM_FILE_READ_ONLY;
    }
    Win32LeftoversRemove(target);
    if (!Win32WriteTemporary(target, bytes, size, temporary)) return PLATFORM_FILE_FAILED;
    return Win32MoveOver(temporary, target, state == PLATFORM_FILE_OK) ? PLATFORM_FILE_OK : PLATFORM_FILE_FAILED;
}

// The lock file is opened to be deleted when its last handle closes, so it is there only while some
// game holds it or waits for it; every game opens it letting the others open and delete it too.
PLATFORM_FILE_RESULT PlatformFileLock(const char* path, PLATFORM_FILE_LOCK* lock) {
    lock->handle = 0;
    win32_failure_text[0] = '\0';
    const int written = std::snprintf(lock->path, sizeof lock->path, "%s.lock", path ? path : "");
    wchar_t wide[WIN32_PATH_MAX];
    if (!path || written < 0 || written >= static_cast<int>(sizeof lock->path) || !Win32Path(lock->path, wide)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return Win32Failed("name its lock file");
    }
    if (Win32FolderReadOnly(wide)) return PLATFORM_FILE_READ_ONLY;
    // Another game holds it only while it reads and writes a few bytes: five seconds is far beyond that.
    constexpr int LOCK_TRIES = 500;
    constexpr DWORD LOCK_WAIT_MS = 10;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < LOCK_TRIES; attempt++) {
        if (attempt > 0) Sleep(LOCK_WAIT_MS);
        if (file == INVALID_HANDLE_VALUE) {
            file = CreateFileW(wide, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            // Refused while the last holder's handle closes and the file goes: tried again.
            const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
            if (file == INVALID_HANDLE_VALUE && error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
                return Win32Failed("create its lock file");
            if (file == INVALID_HANDLE_VALUE) continue;
        }
        OVERLAPPED at = {};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            lock->handle = reinterpret_cast<intptr_t>(file);
            return PLATFORM_FILE_OK;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            Win32Failed("lock it");
            CloseHandle(file);
            return PLATFORM_FILE_FAILED;
        }
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    std::snprintf(win32_failure_text, sizeof win32_failure_text,
                  "cannot lock it: another game has held %s for %d s", lock->path, LOCK_TRIES / 100);
    return PLATFORM_FILE_FAILED;
}

void PlatformFileUnlock(PLATFORM_FILE_LOCK* lock) {
    if (lock->handle == 0) return;
    HANDLE file = reinterpret_cast<HANDLE>(lock->handle);
    OVERLAPPED at = {};
    UnlockFileEx(file, 0, 1, 0, &at);
    CloseHandle(file);
    lock->handle = 0;
}

// ---- The file calls of a set save (platform/fileSet.cpp). Windows has no exchange of two folders, nor a
// move of several files at once (Transactional NTFS had one; it is deprecated, absent from other file
// systems and from Wine), and renaming data\ itself fails while any file in it is open: the set always
// goes in through the journal.
namespace {

// A file that an indexer or a virus scanner holds open for a moment is tried again for half a second.
constexpr int WIN32_MOVE_TRIES = 10;
constexpr DWORD WIN32_MOVE_WAIT_MS = 50;

bool Win32Transient(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool PlatformFileResolve(const char* path, char* out, size_t size) {
    if (!path || std::strlen(path) + 1 > size) return false;
    std::memcpy(out, path, std::strlen(path) + 1);
    // "data/" names the folder itself, as on Linux.
    size_t length = std::strlen(out);
    while (length > 1 && (out[length - 1] == '/' || out[length - 1] == '\\')) out[--length] = '\0';
    return true;
}

PLATFORM_FILE_RESULT PlatformFileReplaceable(const char* path) {
    wchar_t wide[WIN32_PATH_MAX];
    if (!Win32Path(path, wide)) return PLATFORM_FILE_FAILED;
    return Win32CheckReplaceable(wide);
}

PLATFORM_FILE_RESULT PlatformFolderWritable(const char* folder) {
    wchar_t wide[WIN32_PATH_MAX];
    if (!Win32Path(folder, wide)) return PLATFORM_FILE_FAILED;
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES) return PLATFORM_FILE_MISSING;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return PLATFORM_FILE_NOT_REGULAR;
    if (attributes & FILE_ATTRIBUTE_READONLY) return PLATFORM_FILE_READ_ONLY;
    return PLATFORM_FILE_OK;
}

// No other program holds the file open without letting it be deleted (an editor, a compiler).
bool PlatformFileMovable(const char* path) {
    wchar_t target[WIN32_PATH_MAX];
    if (!Win32Path(path, target)) return false;
    for (int attempt = 0; attempt < WIN32_MOVE_TRIES; attempt++) {
        if (attempt > 0) Sleep(WIN32_MOVE_WAIT_MS);
        HANDLE file = CreateFileW(target, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return true;
        if (!Win32Transient(error)) return false;
    }
    return false;
}

// Attributes are kept by the ReplaceFileW of the move; the new file starts plain.
bool PlatformFileWriteWhole(const char* path, const void* bytes, size_t size, const char*) {
    wchar_t wide[WIN32_PATH_MAX];
    if (!Win32Path(path, wide)) return false;
    HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = Win32WriteFlushClose(file, bytes, size);
    if (!ok) DeleteFileW(wide);
    return ok;
}

// ReplaceFileW keeps the old file's attributes and access rights, a first save has nothing to keep.
// The new file stays where it is when it cannot be moved.
bool PlatformFileMove(const char* from, const char* to) {
    wchar_t temporary[WIN32_PATH_MAX], target[WIN32_PATH_MAX];
    if (!Win32Path(from, temporary) || !Win32Path(to, target)) return false;
    for (int attempt = 0; attempt < WIN32_MOVE_TRIES; attempt++) {
        if (attempt > 0) Sleep(WIN32_MOVE_WAIT_MS);
        if (GetFileAttributesW(target) != INVALID_FILE_ATTRIBUTES &&
            ReplaceFileW(target, temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return true;
        if (MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        if (!Win32Transient(GetLastError())) return false;
    }
    return false;
}

bool PlatformFileRemove(const char* path) {
    wchar_t wide[WIN32_PATH_MAX];
    return Win32Path(path, wide) && DeleteFileW(wide);
}

bool PlatformPathExists(const char* path) {
    static wchar_t wide[FILES_PATH_MAX];
    Win32Widen(path, wide, FILES_PATH_MAX);
    return GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

int64_t PlatformFileAge(const char* path) {
    wchar_t wide[WIN32_PATH_MAX];
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Win32Path(path, wide) || !GetFileAttributesExW(wide, GetFileExInfoStandard, &data)) return -1;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const ULONGLONG now = (static_cast<ULONGLONG>(nowTime.dwHighDateTime) << 32) | nowTime.dwLowDateTime;
    const ULONGLONG written =
        (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // File times count 100-nanosecond steps.
    return now > written ? static_cast<int64_t>((now - written) / 10000000ull) : 0;
}

PLATFORM_FOLDER_SWAP PlatformFolderSwap(const char*, const PLATFORM_FILE_PART*, int32_t, int32_t*) {
    return PLATFORM_FOLDER_SWAP_UNSUPPORTED;
}

void* PlatformFileCreateTemporary(const char* target, char* temporary, size_t size) {
    wchar_t wide[WIN32_PATH_MAX], made[WIN32_PATH_MAX];
    if (!Win32Path(target, wide) || lstrlenW(wide) + 5 + WIN32_SUFFIX_LENGTH >= WIN32_PATH_MAX) return nullptr;
    Win32LeftoversRemove(wide);
    for (int attempt = 0; attempt < WIN32_UNIQUE_TRIES; attempt++) {
        wchar_t suffix[WIN32_SUFFIX_LENGTH + 1];
        Win32UniqueSuffix(suffix);
        lstrcpyW(made, wide);
        lstrcatW(made, L".tmp-");
        lstrcatW(made, suffix);
        HANDLE handle = CreateFileW(made, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) continue;
            return nullptr;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        FILE* file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
        if (!file) {
            if (fd >= 0) _close(fd);
            else CloseHandle(handle);
            DeleteFileW(made);
            return nullptr;
        }
        const int n = std::snprintf(temporary, size, "%s.tmp-", target);
        bool fits = n > 0 && static_cast<size_t>(n) + WIN32_SUFFIX_LENGTH < size;
        for (int i = 0; fits && i < WIN32_SUFFIX_LENGTH; i++) temporary[n + i] = static_cast<char>(suffix[i]);
        if (fits) temporary[n + WIN32_SUFFIX_LENGTH] = '\0';
        if (!fits) {
            fclose(file);
            DeleteFileW(made);
            return nullptr;
        }
        return file;
    }
    return nullptr;
}
