// Reading the game's files (only a regular file within the caller's limit, opened so that it never
// blocks), and the words every file call's result is reported in.
#include <cstdlib>

#include "platform/filesOs.h"
#include "platform/platform.h"

const char* PlatformFileResultText(PLATFORM_FILE_RESULT result) {
    switch (result) {
    case PLATFORM_FILE_OK: return "done";
    case PLATFORM_FILE_MISSING: return "missing";
    case PLATFORM_FILE_NOT_REGULAR: return "not a regular file";
    case PLATFORM_FILE_TOO_LARGE: return "too large";
    case PLATFORM_FILE_READ_ONLY: return "read-only";
    default: break;
    }
    const char* failure = FilesOsFailureText();
    return failure[0] ? failure : "cannot be read or written";
}

// Looked at before opening and again once open: a name can be swapped for a pipe or a device in between.
static PLATFORM_FILE_RESULT FileOpenRead(const char* path, uint64_t limit, FILES_OS_FILE* file, uint64_t* length) {
    *file = FILES_OS_NONE;
    if (!path) return PLATFORM_FILE_MISSING;
    PLATFORM_FILE_RESULT result = FilesOsLook(path);
    if (result != PLATFORM_FILE_OK) return result;
    result = FilesOsOpenRead(path, file);
    if (result != PLATFORM_FILE_OK) return result;
    uint64_t size = 0;
    result = FilesOsOpenedLook(*file, &size);
    if (result == PLATFORM_FILE_OK && size > limit) result = PLATFORM_FILE_TOO_LARGE;
    if (result != PLATFORM_FILE_OK) {
        FilesOsClose(*file);
        *file = FILES_OS_NONE;
        return result;
    }
    *length = size;
    return PLATFORM_FILE_OK;
}

// Reads until `capacity` bytes are in or the file ends; false on a read error.
static bool FileReadUpTo(FILES_OS_FILE file, uint8_t* buffer, size_t capacity, size_t* got) {
    *got = 0;
    while (*got < capacity) {
        size_t n = 0;
        if (!FilesOsRead(file, buffer + *got, capacity - *got, &n)) return false;
        if (n == 0) break;
        *got += n;
    }
    return true;
}

PLATFORM_FILE_RESULT PlatformFileRead(const char* path, void* buffer, size_t capacity, size_t* size) {
    *size = 0;
    FilesOsFailureClear();
    FILES_OS_FILE file = FILES_OS_NONE;
    uint64_t length = 0;
    PLATFORM_FILE_RESULT result = FileOpenRead(path, capacity, &file, &length);
    if (result != PLATFORM_FILE_OK) return result;
    size_t got = 0;
    if (!FileReadUpTo(file, static_cast<uint8_t*>(buffer), capacity, &got)) result = FilesOsFailed("read it");
    // A file that grew past the limit since it was looked at is refused like one that was too large.
    uint8_t more;
    size_t extra = 0;
    if (result == PLATFORM_FILE_OK && got == capacity && FileReadUpTo(file, &more, 1, &extra) && extra > 0)
        result = PLATFORM_FILE_TOO_LARGE;
    FilesOsClose(file);
    if (result == PLATFORM_FILE_OK) *size = got;
    return result;
}

PLATFORM_FILE_RESULT PlatformFileReadAlloc(const char* path, size_t limit, uint8_t** data, size_t* size) {
    *data = nullptr;
    *size = 0;
    FilesOsFailureClear();
    FILES_OS_FILE file = FILES_OS_NONE;
    uint64_t length = 0;
    PLATFORM_FILE_RESULT result = FileOpenRead(path, limit, &file, &length);
    if (result != PLATFORM_FILE_OK) return result;
    // Sized by the file's length, which the limit bounds; a file that grows meanwhile is read as it was.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(length > 0 ? static_cast<size_t>(length) : 1));
    size_t got = 0;
    if (!bytes || !FileReadUpTo(file, bytes, static_cast<size_t>(length), &got)) result = PLATFORM_FILE_FAILED;
    FilesOsClose(file);
    if (result != PLATFORM_FILE_OK) {
        std::free(bytes);
        return result;
    }
    *data = bytes;
    *size = got;
    return PLATFORM_FILE_OK;
}

PLATFORM_FILE_RESULT PlatformFileOpen(const char* path, uint64_t limit, PLATFORM_FILE_OPEN* open) {
    open->file = PLATFORM_FILE_CLOSED;
    open->length = 0;
    FilesOsFailureClear();
    FILES_OS_FILE file = FILES_OS_NONE;
    uint64_t length = 0;
    const PLATFORM_FILE_RESULT result = FileOpenRead(path, limit, &file, &length);
    if (result != PLATFORM_FILE_OK) return result;
    open->file = file;
    open->length = length;
    return PLATFORM_FILE_OK;
}

size_t PlatformFileReadAt(const PLATFORM_FILE_OPEN* open, uint64_t offset, void* buffer, size_t size) {
    if (open->file == PLATFORM_FILE_CLOSED) return 0;
    uint8_t* into = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < size) {
        size_t n = 0;
        if (!FilesOsReadAt(open->file, offset + got, into + got, size - got, &n) || n == 0) break;
        got += n;
    }
    return got;
}

void PlatformFileClose(PLATFORM_FILE_OPEN* open) {
    if (open->file != PLATFORM_FILE_CLOSED) FilesOsClose(open->file);
    open->file = PLATFORM_FILE_CLOSED;
}
