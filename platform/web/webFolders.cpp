// Where the browser's files are: the working folder of the preloaded rom/, the kept folder in IndexedDB,
// and the system calls of the desktop's folders and signals that a page has no use for.
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "platform/filesOs.h"
#include "platform/platform.h"
#include "platform/web/web.h"

// The game is never installed in a page: rom/ is always found in the working folder, so these only
// answer for completeness.
bool PlatformExecutableFolder(char* out, size_t size) {
    if (size < 2) return false;
    strcpy(out, "/");
    return true;
}

bool PlatformUserDataFolder(char* out, size_t size) {
    const int written = snprintf(out, size, "%s", WEB_PERSIST_FOLDER);
    return written > 0 && static_cast<size_t>(written) < size;
}

std::filesystem::path FilesOsPathOf(const char* utf8) { return std::filesystem::path(utf8); }

std::string FilesOsTextOf(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path FilesOsInstalledDataFolder(const char* executableFolder, const char** separator) {
    *separator = "/";
    return FilesOsPathOf(executableFolder) / "share" / "velmora";
}

void FilesOsUserFolderMissingSay() { fprintf(stderr, "velmora: no folder for the player's files in this page\n"); }

char FilesOsSeparator() { return '/'; }

// A page gets no terminal signals: closing the tab ends it without a word.
void PlatformSignalsInstall() {}

int32_t PlatformSignalReceived() { return 0; }

void PlatformMessageBoxOpen(bool) {}

// One write-back at a time; a file moved while one runs is written by the one after it.
EM_JS(void, WebPersistSyncJs, (), {
    if (!Module.velmoraPersist) Module.velmoraPersist = { busy: false, again: false };
    var state = Module.velmoraPersist;
    if (state.busy) { state.again = true; return; }
    state.busy = true;
    var run = function() {
        FS.syncfs(false, function(error) {
            if (error) console.error("velmora: cannot store the player's files: " + error);
            if (state.again) { state.again = false; run(); return; }
            state.busy = false;
        });
    };
    run();
});

void WebPersistSync() { WebPersistSyncJs(); }

// Every whole-file replacement ends in a rename over the file; one into the kept folder is stored.
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to) {
    const int result = __real_rename(from, to);
    const size_t length = strlen(WEB_PERSIST_FOLDER);
    if (result == 0 && to && strncmp(to, WEB_PERSIST_FOLDER, length) == 0 && to[length] == '/') WebPersistSync();
    return result;
}
