// Output files the player names (--trace, --record, --state-out, screenshots): a temporary file beside
// the one asked for, moved over it once written whole.
#include <cstdio>

#include "platform/platform.h"

bool PlatformOutputOpen(PLATFORM_OUTPUT* output, const char* path) {
    *output = PLATFORM_OUTPUT{};
    if (!path || !path[0]) return false;
    // A link is followed, so the file it names is the one replaced and the link stays.
    if (!PlatformFileResolve(path, output->target, sizeof output->target)) return false;
    const PLATFORM_FILE_RESULT state = PlatformFileReplaceable(output->target);
    if (state == PLATFORM_FILE_NOT_REGULAR) {
        // A device or a pipe (/dev/stdout, a terminal, /dev/null) is written as it stands.
        output->inPlace = true;
        output->file = std::fopen(path, "wb");
        return output->file != nullptr;
    }
    if (state != PLATFORM_FILE_OK && state != PLATFORM_FILE_MISSING) return false;
    output->file = PlatformFileCreateTemporary(output->target, output->temporary, sizeof output->temporary);
    if (output->file) return true;
    // A folder that takes no new file, around a file the player left writable: only in place, as before.
    if (state == PLATFORM_FILE_OK) {
        output->file = std::fopen(output->target, "wb");
        output->inPlace = output->file != nullptr;
    }
    return output->file != nullptr;
}

bool PlatformOutputClose(PLATFORM_OUTPUT* output, bool keep) {
    FILE* file = static_cast<FILE*>(output->file);
    if (!file) return false;
    bool ok = keep && std::fflush(file) == 0 && !std::ferror(file);
    ok = std::fclose(file) == 0 && ok;
    output->file = nullptr;
    if (output->inPlace) return ok;
    if (ok && PlatformFileMove(output->temporary, output->target)) return true;
    PlatformFileRemove(output->temporary);
    return false;
}
