// A set of files replaced together (the editor's two map sources), the same on every system: the folder
// swap where the system has one, else the journal, built on the platform's file calls.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

// The journal, for a set that cannot go in with one rename (Windows has no folder exchange; on Linux a
// folder inside data/ or a map file that is a link rules the swap out):
//   1. every new file is written beside its target as TARGET.save-new and put on the disk;
//   2. the journal .velmora-save (the names, one a line, then "end") is written as .velmora-save.tmp
//      and moved into place: from this moment the new set is the saved one;
//   3. each TARGET.save-new is moved over its target, back to back;
//   4. the journal is removed.
// A kill before step 2 leaves the old set whole (the strays go later). A kill after it leaves the
// journal, and PlatformFilesRecover, run when the game next starts in the source tree and before every
// save, moves the new files still waiting over their targets and removes it. A kill between two moves
// of step 3 leaves the new header beside the old source until then; the journal beside them says so.
namespace {

constexpr int32_t FILE_SET_MAX = 8;
constexpr const char* FILE_SET_SUFFIX = ".save-new";
constexpr const char* FILE_JOURNAL_NAME = ".velmora-save";
constexpr const char* FILE_JOURNAL_PENDING = ".velmora-save.tmp";
constexpr size_t FILE_JOURNAL_MAX = 4096;
// A stray younger than this may be another game's save in progress; a save takes milliseconds.
constexpr int64_t FILE_STRAY_AGE_SECONDS = 60;
constexpr size_t FILE_SET_PATH_MAX = 4096;

void (*file_set_progress_hook)(int32_t step);
int32_t file_set_progress_step;

std::string FileSetJoin(const char* folder, const char* name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

// A name the journal can list: one file of the folder itself.
bool FileSetPlainName(const char* name, size_t length) {
    if (length == 0 || length >= 256 || (length <= 2 && std::strncmp(name, "..", length) == 0)) return false;
    for (size_t i = 0; i < length; i++) {
        const char c = name[i];
        if (c == '/' || c == '\\' || c == ':' || c == '\n' || c == '\r' || c == '\0') return false;
    }
    return true;
}

// The file folder/name finally names, and where its new version waits.
bool FileSetTarget(const char* folder, const char* name, std::string& target, std::string& pending) {
    char resolved[FILE_SET_PATH_MAX];
    if (!PlatformFileResolve(FileSetJoin(folder, name).c_str(), resolved, sizeof resolved)) return false;
    target = resolved;
    pending = target + FILE_SET_SUFFIX;
    return true;
}

// Step 2: the journal, whole and on the disk before it appears under its name.
bool FileJournalCommit(const char* folder, const PLATFORM_FILE_PART* files, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; i++) text += std::string(files[i].name) + "\n";
    text += "end\n";
    if (text.size() > FILE_JOURNAL_MAX) return false;
    const std::string pending = FileSetJoin(folder, FILE_JOURNAL_PENDING);
    if (!PlatformFileWriteWhole(pending.c_str(), text.data(), text.size(), nullptr)) return false;
    PlatformFilesProgress();
    if (!PlatformFileMove(pending.c_str(), FileSetJoin(folder, FILE_JOURNAL_NAME).c_str())) {
        PlatformFileRemove(pending.c_str());
        return false;
    }
    PlatformFilesProgress();
    return true;
}

// What a save killed before its journal left: the journal's own unfinished copy, and new files of the
// set a minute old.
void FileSetStraysRemove(const char* folder, const char* const* names, int32_t count) {
    const std::string pending = FileSetJoin(folder, FILE_JOURNAL_PENDING);
    PlatformFileRemove(pending.c_str());
    for (int32_t i = 0; names && i < count; i++) {
        std::string target, waiting;
        if (!names[i] || !FileSetTarget(folder, names[i], target, waiting)) continue;
        if (PlatformFileAge(waiting.c_str()) >= FILE_STRAY_AGE_SECONDS) PlatformFileRemove(waiting.c_str());
    }
}

}  // namespace

void PlatformFilesProgressHook(void (*hook)(int32_t step)) { file_set_progress_hook = hook; }

void PlatformFilesProgress() {
    file_set_progress_step++;
    if (file_set_progress_hook) file_set_progress_hook(file_set_progress_step);
}

bool PlatformFilesRecover(const char* folder, const char* const* names, int32_t count) {
    const std::string journal = FileSetJoin(folder, FILE_JOURNAL_NAME);
    char text[FILE_JOURNAL_MAX];
    size_t length = 0;
    const PLATFORM_FILE_RESULT read = PlatformFileRead(journal.c_str(), text, sizeof text, &length);
    if (read == PLATFORM_FILE_MISSING) {
        FileSetStraysRemove(folder, names, count);
        return true;
    }
    // Only a journal of ours is acted on: plain names, one a line, closed by "end".
    char listed[FILE_SET_MAX][256];
    int32_t listedCount = 0;
    bool whole = false;
    for (size_t at = 0; read == PLATFORM_FILE_OK && at < length && !whole;) {
        const char* line = text + at;
        const char* end = static_cast<const char*>(std::memchr(line, '\n', length - at));
        if (!end) break;
        const size_t lineLength = static_cast<size_t>(end - line);
        at += lineLength + 1;
        if (lineLength == 3 && std::memcmp(line, "end", 3) == 0) {
            whole = at == length;
        } else if (listedCount < FILE_SET_MAX && FileSetPlainName(line, lineLength)) {
            std::memcpy(listed[listedCount], line, lineLength);
            listed[listedCount++][lineLength] = '\0';
        } else {
            break;
        }
    }
    if (!whole) {
        std::fprintf(stderr, "velmora: %s is not a save journal of this game: left alone\n", journal.c_str());
        return false;
    }
    // Step 3 again for whatever it had not done; a new file that is gone has been moved already.
    bool done = true;
    int32_t moved = 0;
    for (int32_t i = 0; i < listedCount; i++) {
        std::string target, waiting;
        if (!FileSetTarget(folder, listed[i], target, waiting)) {
            done = false;
            continue;
        }
        if (PlatformFileAge(waiting.c_str()) < 0) continue;
        if (PlatformFileMove(waiting.c_str(), target.c_str())) {
            moved++;
        } else {
            std::fprintf(stderr, "velmora: %s/%s: the save cut short cannot be finished yet\n", folder, listed[i]);
            done = false;
        }
    }
    if (!done) return false;
    PlatformFileRemove(journal.c_str());
    if (moved > 0) std::fprintf(stderr, "velmora: %s: finished the save that was cut short\n", folder);
    return true;
}

PLATFORM_FILE_RESULT PlatformFilesReplace(const char* folder, const PLATFORM_FILE_PART* files, int32_t count,
                                          int32_t* failed) {
    int32_t failedScratch = -1;
    if (!failed) failed = &failedScratch;
    *failed = -1;
    file_set_progress_step = 0;
    char real[FILE_SET_PATH_MAX];
    if (!folder || count < 0 || count > FILE_SET_MAX || !PlatformFileResolve(folder, real, sizeof real))
        return PLATFORM_FILE_FAILED;
    const PLATFORM_FILE_RESULT folderState = PlatformFolderWritable(real);
    if (folderState != PLATFORM_FILE_OK) return folderState;

    // A save cut short before is finished first (or, not committed, its strays go): this one then
    // starts from a whole set. One that cannot be finished, or a journal that is not ours, stops the
    // save: writing over it would lose what it holds.
    const char* names[FILE_SET_MAX];
    for (int32_t i = 0; i < count; i++) names[i] = files[i].name;
    if (!PlatformFilesRecover(real, names, count)) return PLATFORM_FILE_FAILED;

    // Every file is checked before anything is written, so a refusal leaves the whole set as it was.
    std::string targets[FILE_SET_MAX], waiting[FILE_SET_MAX];
    bool linked = false;
    for (int32_t i = 0; i < count; i++) {
        if (!files[i].name || !FileSetPlainName(files[i].name, std::strlen(files[i].name)) ||
            !FileSetTarget(real, files[i].name, targets[i], waiting[i])) {
            *failed = i;
            return PLATFORM_FILE_FAILED;
        }
        // A file linked from elsewhere is not in the folder to swap: its target is replaced where it is.
        linked = linked || targets[i] != FileSetJoin(real, files[i].name);
        PLATFORM_FILE_RESULT state = PlatformFileReplaceable(targets[i].c_str());
        if (state == PLATFORM_FILE_OK && !PlatformFileMovable(targets[i].c_str())) state = PLATFORM_FILE_FAILED;
        if (state != PLATFORM_FILE_OK && state != PLATFORM_FILE_MISSING) {
            *failed = i;
            return state;
        }
    }

    if (!linked) {
        const PLATFORM_FOLDER_SWAP swap = PlatformFolderSwap(real, files, count, failed);
        if (swap == PLATFORM_FOLDER_SWAP_DONE) return PLATFORM_FILE_OK;
        if (swap == PLATFORM_FOLDER_SWAP_FAILED) return PLATFORM_FILE_FAILED;
        *failed = -1;
    }

    // Step 1.
    int32_t written = 0;
    for (; written < count; written++) {
        if (!PlatformFileWriteWhole(waiting[written].c_str(), files[written].bytes, files[written].size,
                                    targets[written].c_str()))
            break;
        PlatformFilesProgress();
    }
    // Step 2: the point after which the new set is the saved one.
    const bool committed = written == count && FileJournalCommit(real, files, count);
    if (!committed) {
        *failed = written < count ? written : -1;
        for (int32_t i = 0; i < written; i++) PlatformFileRemove(waiting[i].c_str());
        return PLATFORM_FILE_FAILED;
    }
    // Step 3, back to back. A move that fails even so keeps the journal: the next start or save finishes it.
    PLATFORM_FILE_RESULT result = PLATFORM_FILE_OK;
    for (int32_t i = 0; i < count; i++) {
        if (PlatformFileMove(waiting[i].c_str(), targets[i].c_str())) {
            PlatformFilesProgress();
        } else if (result == PLATFORM_FILE_OK) {
            *failed = i;
            result = PLATFORM_FILE_FAILED;
        }
    }
    if (result != PLATFORM_FILE_OK) {
        std::fprintf(stderr, "velmora: %s: the new files stay as NAME%s beside %s; the game moves them in "
                             "when it next starts here or saves\n",
                     folder, FILE_SET_SUFFIX, FILE_JOURNAL_NAME);
        return result;
    }
    // Step 4.
    PlatformFileRemove(FileSetJoin(real, FILE_JOURNAL_NAME).c_str());
    PlatformFilesProgress();
    return PLATFORM_FILE_OK;
}
