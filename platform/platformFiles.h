// Files and folders: reads that cannot block, whole-file replacement, output files, locks, and where
// the game's files are.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Files. Paths are UTF-8. Every file the game reads goes through PlatformFileRead*: opening never
// blocks, and only a regular file within the caller's limit is read (a pipe, a device or a folder in its
// place is refused). Files the game writes for the player are replaced whole, never left half-written.
// The longest path the game builds for a file of its own.
constexpr size_t FILES_PATH_MAX = 4096;

enum PLATFORM_FILE_RESULT : int32_t {
    PLATFORM_FILE_OK = 0,
    PLATFORM_FILE_MISSING = 1,      // nothing by that name (or a link to nothing)
    PLATFORM_FILE_NOT_REGULAR = 2,  // a folder, pipe, device or socket stands in its place
    PLATFORM_FILE_TOO_LARGE = 3,    // longer than the caller takes
    PLATFORM_FILE_READ_ONLY = 4,    // the player made it, or its folder, read-only: left alone
    PLATFORM_FILE_FAILED = 5,       // it could not be opened, read or written
};

// A few words for messages after the path and a colon, e.g. "not a regular file". For
// PLATFORM_FILE_FAILED, what the last file call could not do and the system's reason for it
// ("cannot write it: No space left on device").
const char* PlatformFileResultText(PLATFORM_FILE_RESULT result);

// The whole of a regular file of at most `capacity` bytes into buffer; *size is how many it holds.
PLATFORM_FILE_RESULT PlatformFileRead(const char* path, void* buffer, size_t capacity, size_t* size);
// The same into a new malloc block (of at least one byte) that the caller frees; nullptr on failure.
PLATFORM_FILE_RESULT PlatformFileReadAlloc(const char* path, size_t limit, uint8_t** data, size_t* size);

// A file kept open to be read a piece at a time (the music as it plays), opened by the same rule as
// every read: a regular file of at most `limit` bytes, an open that never blocks.
struct PLATFORM_FILE_OPEN {
    intptr_t file;    // PLATFORM_FILE_CLOSED when none is open
    uint64_t length;  // as it was when opened
};
constexpr intptr_t PLATFORM_FILE_CLOSED = -1;
PLATFORM_FILE_RESULT PlatformFileOpen(const char* path, uint64_t limit, PLATFORM_FILE_OPEN* open);
// Up to `size` bytes from `offset` on into buffer: how many came, fewer where the file ends or a read
// fails. Safe on the sound device's thread: nothing is allocated.
size_t PlatformFileReadAt(const PLATFORM_FILE_OPEN* open, uint64_t offset, void* buffer, size_t size);
void PlatformFileClose(PLATFORM_FILE_OPEN* open);

// True when both paths exist and name one file (links followed): the same device and inode.
bool PlatformFileSame(const char* a, const char* b);

// Replaces the file that path names (a link's target, not the link) with `size` bytes, keeping its
// permissions: written beside it under a fresh name, synced, then renamed over it. In a folder the player
// made read-only, a file they left writable is overwritten in place. A read-only file is left alone.
PLATFORM_FILE_RESULT PlatformFileReplace(const char* path, const void* bytes, size_t size);

// Replaces several files of one folder together (platform/fileSet.cpp, over the calls below): where the
// folder can be rebuilt beside itself it is swapped in with one rename; otherwise (a folder inside it, a
// file that is a link, a system without the swap) the set goes in through the journal ".velmora-save",
// which PlatformFilesRecover finishes after a kill. Either way the next start or save finds the whole old
// set or the whole new set. Nothing is written when one of them is read-only or not a regular file;
// *failed is then its index (-1: the folder itself).
struct PLATFORM_FILE_PART {
    const char* name;
    const void* bytes;
    size_t size;
};
PLATFORM_FILE_RESULT PlatformFilesReplace(const char* folder, const PLATFORM_FILE_PART* files, int32_t count,
                                          int32_t* failed);
// Finishes a set save that a kill cut short after its journal was written; without a journal, removes
// the new files of the named set that a save killed before it left (a minute old). False while one is
// still unfinished, or when the journal is not ours (left alone, said on stderr).
bool PlatformFilesRecover(const char* folder, const char* const* names, int32_t count);
// Called after each step of a set save that changes the disk, numbered from 1 within the save, so that
// tests can end a save at every one of them. nullptr: none.
void PlatformFilesProgressHook(void (*hook)(int32_t step));
void PlatformFilesProgress();

// The file calls a set save is built from, one system's each.
// The path of the file that path finally names, links followed (it may not exist yet); false for a loop
// of links or a result that does not fit.
bool PlatformFileResolve(const char* path, char* out, size_t size);
// Whether the file (not followed if a link) may be replaced: OK, MISSING, NOT_REGULAR or READ_ONLY.
PLATFORM_FILE_RESULT PlatformFileReplaceable(const char* path);
// Whether the folder exists, is one, and takes new files: OK, MISSING, NOT_REGULAR or READ_ONLY.
PLATFORM_FILE_RESULT PlatformFolderWritable(const char* folder);
// Whether no other program holds the file where it cannot be moved over (Windows sharing); waits a little.
bool PlatformFileMovable(const char* path);
// Writes a whole file under a fixed name (made or emptied first), on the disk before it returns, with
// the permissions of modeFrom when that file exists. On failure nothing is left under the name.
bool PlatformFileWriteWhole(const char* path, const void* bytes, size_t size, const char* modeFrom);
// Moves from over to in one step, replacing it, and makes the move last (folder synced, write-through).
bool PlatformFileMove(const char* from, const char* to);
bool PlatformFileRemove(const char* path);
// Whether anything stands under the name, a link followed to what it names.
bool PlatformPathExists(const char* path);
// Seconds since the file was last written; -1 when there is none.
int64_t PlatformFileAge(const char* path);
// Rebuilds folder beside itself with the new files (everything else in it carried over) and swaps the
// two in one rename. UNSUPPORTED: the folder cannot be swapped here, and nothing was changed.
enum PLATFORM_FOLDER_SWAP : int32_t {
    PLATFORM_FOLDER_SWAP_DONE = 0,
    PLATFORM_FOLDER_SWAP_FAILED = 1,
    PLATFORM_FOLDER_SWAP_UNSUPPORTED = 2,
};
PLATFORM_FOLDER_SWAP PlatformFolderSwap(const char* folder, const PLATFORM_FILE_PART* files, int32_t count,
                                        int32_t* failed);

// ---- Output files (--trace, --record, --state-out, screenshots): written under a temporary name beside
// the file they are for and moved over it once whole, so a failed or cut write leaves an earlier file of
// that name as it was, and what the failed write made is removed. A device or pipe is written in place.
// A path the player can give, with room for the temporary name's suffix.
constexpr size_t PLATFORM_OUTPUT_PATH_MAX = 4096 + 32;
struct PLATFORM_OUTPUT {
    void* file;  // the FILE* written to; nullptr when not open
    bool inPlace;
    char target[PLATFORM_OUTPUT_PATH_MAX];
    char temporary[PLATFORM_OUTPUT_PATH_MAX];
};
bool PlatformOutputOpen(PLATFORM_OUTPUT* output, const char* path);
// Written whole (keep and no write failed): moved into place; else removed. False when it did not land.
bool PlatformOutputClose(PLATFORM_OUTPUT* output, bool keep);
// A fresh file beside target named target + ".tmp-" and six letters, opened for writing (a FILE*); its
// name in temporary. Leftovers of that pattern a minute old go first. nullptr when none can be made.
void* PlatformFileCreateTemporary(const char* target, char* temporary, size_t size);

// An exclusive hold over one of the player's files, so that another running game's read, change and
// write of it cannot fall between this game's: a lock (flock, LockFileEx) on "PATH.lock" beside it,
// which goes again when the last game lets go. Waits for another game's hold for a few seconds at
// most; anything but PLATFORM_FILE_OK means no hold, and the caller goes on without.
struct PLATFORM_FILE_LOCK {
    intptr_t handle;  // the open lock file; 0 when none is held
    char path[FILES_PATH_MAX + 8];
};
PLATFORM_FILE_RESULT PlatformFileLock(const char* path, PLATFORM_FILE_LOCK* lock);
void PlatformFileUnlock(PLATFORM_FILE_LOCK* lock);

// ---- Where files are: the rom/ the game reads and the folder the player's own files are written to.
// rom/ is taken from the working directory when it has one (running from the source tree or an
// unpacked folder), else from the data folder installed beside the executable. The player's files
// (high scores, settings, screenshots) go beside a working-directory rom/, else into a per-user folder.

// Looks for rom/ once at start-up. False when there is none anywhere; message (one line, without the
// program's name) then names the folders looked in. Until it has run (tests), rom/ and the player's
// files are those of the working directory.
bool FilesLocate(char* message, size_t size);
// A path the game names relative to its working directory ("rom/SE/start.wav"), made to point at the
// rom/ that was found. False (and an empty out) when the result does not fit.
bool RomPath(const char* path, char* out, size_t size);
// One of the player's files ("highscore.dat"); the per-user folder is created on first use. False when
// the folder cannot be made or the path does not fit: the caller then reads and writes nothing.
bool UserFilePath(const char* name, char* out, size_t size);

// What the operating system says, implemented once per system (platform/posix/ for SDL and headless):
// the folder holding the running executable, and the per-user folder for the game's files
// ($XDG_DATA_HOME/velmora, else ~/.local/share/velmora). Both without a trailing separator.
bool PlatformExecutableFolder(char* out, size_t size);
bool PlatformUserDataFolder(char* out, size_t size);
