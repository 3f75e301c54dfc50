// Files on POSIX systems: the calls a file is read with, whole-file replacement, the swap of a folder of files, and
// the file calls the portable set save and output files are built on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/filesOs.h"
#include "platform/platform.h"

// What the last failed call could not do, with the system's reason; empty when it recorded none.
static char file_failure_text[192];

namespace {

// Keeps what failed and why (errno as the failing call left it) for PlatformFileResultText.
PLATFORM_FILE_RESULT FileFailed(const char* doing) {
    const int error = errno;
    std::snprintf(file_failure_text, sizeof file_failure_text, "cannot %s: %s", doing, std::strerror(error));
    errno = error;
    return PLATFORM_FILE_FAILED;
}

// Links are followed at most this many times, as the system itself does, so a loop of links ends.
constexpr int FILE_LINK_HOPS_MAX = 40;
// A leftover younger than this may be another game's save in progress; a save takes milliseconds.
constexpr time_t FILE_LEFTOVER_AGE_SECONDS = 60;
constexpr int FILE_UNIQUE_TRIES = 100;

// Writable by the player: the system allows it and some write bit is set. The superuser passes every
// permission check, yet a file or folder whose write bits were all cleared was made read-only on purpose.
bool FileWritable(const std::string& path, const struct stat& info) {
    return access(path.c_str(), W_OK) == 0 && (info.st_mode & 0222) != 0;
}

std::string FileFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileBaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileJoin(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The path of the file that `path` finally names, links followed; it may not exist yet (a new file,
// or a link whose target is still to be made). False for a loop of links.
bool FileResolve(const char* path, std::string& out) {
    std::string current = path;
    // "data/" names the folder itself, not an empty name inside it.
    while (current.size() > 1 && current.back() == '/') current.pop_back();
    for (int hop = 0; hop < FILE_LINK_HOPS_MAX; hop++) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            out = current;
            return true;
        }
        char target[4096];
        const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length <= 0) return false;
        target[length] = '\0';
        current = target[0] == '/' ? std::string(target) : FileJoin(FileFolderOf(current), target);
    }
    return false;
}

bool FileWriteAll(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes a rename inside the folder durable; a folder that cannot be synced is no reason to fail.
void FileFolderSync(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Six letters or digits that differ between calls and between processes.
std::string FileUniqueSuffix() {
    static uint32_t counter;
    struct timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(now.tv_nsec) ^
                   (static_cast<uint64_t>(now.tv_sec) << 20) ^ (static_cast<uint64_t>(++counter) * 0x9E3779B97F4A7C15ull);
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, 'a');
    for (char& ch : suffix) {
        mix ^= mix >> 29;
        mix *= 0xBF58476D1CE4E5B9ull;
        ch = digits[(mix >> 40) % 36];
    }
    return suffix;
}

// The new file takes the old one's permissions, and its owner when the superuser saves the player's file.
void FileModeCopy(int fd, const struct stat* old) {
    if (!old) return;
    fchmod(fd, old->st_mode & 07777);
    if (geteuid() == 0 && (old->st_uid != 0 || old->st_gid != 0)) {
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Keeping root as the owner still leaves a working file.
        }
    }
}

// Writes bytes to a fresh file "<prefix>XXXXXX" (never an existing name, so no leftover can block it),
// synced to the disk. On success `made` names it; on failure nothing is left.
bool FileWriteFresh(const std::string& prefix, const void* bytes, size_t size, const struct stat* modeFrom,
                    std::string& made) {
    for (int attempt = 0; attempt < FILE_UNIQUE_TRIES; attempt++) {
        const std::string name = prefix + FileUniqueSuffix();
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            FileFailed("create the new file beside it");
            return false;
        }
        FileModeCopy(fd, modeFrom);
        bool ok = FileWriteAll(fd, bytes, size);
        ok = ok && fsync(fd) == 0;
        const bool closed = close(fd) == 0;
        if (!ok || !closed) FileFailed("write the new file");
        ok = ok && closed;
        if (!ok) {
            unlink(name.c_str());
            return false;
        }
        made = name;
        return true;
    }
    return false;
}

bool FileOldEnough(const struct stat& info) {
    return time(nullptr) - info.st_mtime >= FILE_LEFTOVER_AGE_SECONDS;
}

bool FileIsOurs(const char* entry, const std::string& prefix) {
    return std::strncmp(entry, prefix.c_str(), prefix.size()) == 0 && std::strlen(entry) == prefix.size() + 6;
}

// Empties a folder this unit made and removes it: only files and links are taken, never a folder inside.
void FileFolderRemove(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir) {
        while (const struct dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            const std::string path = FileJoin(folder, entry->d_name);
            struct stat info;
            if (lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) unlink(path.c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}

// Removes what a killed save of ours left in `folder`: entries named prefix + six characters, older than a
// minute, files (or, for folder swaps, folders of files).
void FileLeftoversRemove(const std::string& folder, const std::string& prefix, bool folders) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> found;
    while (const struct dirent* entry = readdir(dir)) {
        if (FileIsOurs(entry->d_name, prefix)) found.push_back(FileJoin(folder, entry->d_name));
    }
    closedir(dir);
    for (const std::string& path : found) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !FileOldEnough(info)) continue;
        if (!folders && S_ISREG(info.st_mode)) unlink(path.c_str());
        if (folders && S_ISDIR(info.st_mode)) FileFolderRemove(path);
    }
}

// Overwrites an existing file where it stands, for a folder the player made read-only. The bytes go
// first and the cut after, so a crash in between leaves the new text followed by the old one's tail.
PLATFORM_FILE_RESULT FileOverwrite(const std::string& path, const void* bytes, size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return FileFailed("open it for writing");
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ok = ok && FileWriteAll(fd, bytes, size);
    ok = ok && ftruncate(fd, static_cast<off_t>(size)) == 0;
    ok = ok && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!ok || !closed) FileFailed("write it");
    ok = ok && closed;
    return ok ? PLATFORM_FILE_OK : PLATFORM_FILE_FAILED;
}

// Rebuilds `folder` beside itself with the new files (other entries carried over as links) and swaps the
// two folders in one rename, so that the folder holds the whole old set or the whole new set at any moment.
PLATFORM_FOLDER_SWAP FileFolderSwap(const std::string& folder, const struct stat& folderInfo,
                                    const PLATFORM_FILE_PART* files, int32_t count, int32_t* failed) {
    const std::string parent = FileFolderOf(folder);
    struct stat parentInfo;
    if (stat(parent.c_str(), &parentInfo) != 0 || !FileWritable(parent, parentInfo))
        return PLATFORM_FOLDER_SWAP_UNSUPPORTED;
    const std::string prefix = "." + FileBaseOf(folder) + ".save-";
    FileLeftoversRemove(parent, prefix, true);

    std::string fresh;
    for (int attempt = 0; attempt < FILE_UNIQUE_TRIES && fresh.empty(); attempt++) {
        const std::string name = FileJoin(parent, prefix + FileUniqueSuffix());
        if (mkdir(name.c_str(), 0700) == 0) fresh = name;
        else if (errno != EEXIST) return PLATFORM_FOLDER_SWAP_UNSUPPORTED;
    }
    if (fresh.empty()) return PLATFORM_FOLDER_SWAP_UNSUPPORTED;
    PlatformFilesProgress();
    chmod(fresh.c_str(), folderInfo.st_mode & 07777);
    if (geteuid() == 0 && lchown(fresh.c_str(), folderInfo.st_uid, folderInfo.st_gid) != 0) {
        // The swapped-in folder then belongs to root, which still works.
    }

    // Everything else in the folder comes along unchanged: files as hard links, links as links.
    PLATFORM_FOLDER_SWAP result = PLATFORM_FOLDER_SWAP_DONE;
    DIR* dir = opendir(folder.c_str());
    if (!dir) result = PLATFORM_FOLDER_SWAP_UNSUPPORTED;
    while (dir && result == PLATFORM_FOLDER_SWAP_DONE) {
        const struct dirent* entry = readdir(dir);
        if (!entry) break;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        bool replaced = false;
        for (int32_t i = 0; i < count; i++) replaced = replaced || std::strcmp(files[i].name, name) == 0;
        if (replaced) continue;
        const std::string from = FileJoin(folder, name), to = FileJoin(fresh, name);
        struct stat info;
        if (lstat(from.c_str(), &info) != 0) {
            result = PLATFORM_FOLDER_SWAP_UNSUPPORTED;
        } else if (S_ISREG(info.st_mode)) {
            if (link(from.c_str(), to.c_str()) != 0) result = PLATFORM_FOLDER_SWAP_UNSUPPORTED;
            else PlatformFilesProgress();
        } else if (S_ISLNK(info.st_mode)) {
            char target[4096];
            const ssize_t length = readlink(from.c_str(), target, sizeof target - 1);
            if (length <= 0) {
                result = PLATFORM_FOLDER_SWAP_UNSUPPORTED;
            } else {
                target[length] = '\0';
                if (symlink(target, to.c_str()) != 0) result = PLATFORM_FOLDER_SWAP_UNSUPPORTED;
                else PlatformFilesProgress();
            }
        } else {
            result = PLATFORM_FOLDER_SWAP_UNSUPPORTED;
        }
    }
    if (dir) closedir(dir);

    for (int32_t i = 0; i < count && result == PLATFORM_FOLDER_SWAP_DONE; i++) {
        struct stat old;
        const bool hadOld = stat(FileJoin(folder, files[i].name).c_str(), &old) == 0;
        const std::string path = FileJoin(fresh, files[i].name);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        bool ok = fd >= 0;
        if (ok) FileModeCopy(fd, hadOld ? &old : nullptr);
        ok = ok && FileWriteAll(fd, files[i].bytes, files[i].size);
        ok = ok && fsync(fd) == 0;
        if (fd >= 0) ok = close(fd) == 0 && ok;
        if (!ok) {
            *failed = i;
            result = PLATFORM_FOLDER_SWAP_FAILED;
        } else {
            PlatformFilesProgress();
        }
    }
    if (result == PLATFORM_FOLDER_SWAP_DONE) {
        FileFolderSync(fresh);
        if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0) {
            // File systems without the exchange say so with one of these; anything else is a real failure.
            const bool unsupported = errno == EINVAL || errno == ENOSYS || errno == EXDEV || errno == ENOTSUP ||
                                     errno == EPERM || errno == EBUSY;
            result = unsupported ? PLATFORM_FOLDER_SWAP_UNSUPPORTED : PLATFORM_FOLDER_SWAP_FAILED;
        } else {
            FileFolderSync(parent);
            PlatformFilesProgress();
        }
    }
    // After the swap `fresh` names the old set; before it, the unfinished new one. Either way it goes.
    FileFolderRemove(fresh);
    return result;
}

PLATFORM_FILE_RESULT FileCheckReplaceable(const std::string& target) {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0) return errno == ENOENT ? PLATFORM_FILE_MISSING : FileFailed("look at it");
    if (!S_ISREG(info.st_mode)) return PLATFORM_FILE_NOT_REGULAR;
    if (!FileWritable(target, info)) return PLATFORM_FILE_READ_ONLY;
    return PLATFORM_FILE_OK;
}

}  // namespace

const char* FilesOsFailureText() { return file_failure_text; }

// ---- The calls platform/fileRead.cpp reads a file with.
void FilesOsFailureClear() { file_failure_text[0] = '\0'; }

PLATFORM_FILE_RESULT FilesOsFailed(const char* doing) { return FileFailed(doing); }

PLATFORM_FILE_RESULT FilesOsLook(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PLATFORM_FILE_MISSING : FileFailed("look at it");
    return S_ISREG(info.st_mode) ? PLATFORM_FILE_OK : PLATFORM_FILE_NOT_REGULAR;
}

PLATFORM_FILE_RESULT FilesOsOpenRead(const char* path, FILES_OS_FILE* file) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? PLATFORM_FILE_MISSING : FileFailed("open it");
    *file = fd;
    return PLATFORM_FILE_OK;
}

PLATFORM_FILE_RESULT FilesOsOpenedLook(FILES_OS_FILE file, uint64_t* length) {
    struct stat info;
    if (fstat(static_cast<int>(file), &info) != 0) return FileFailed("look at it");
    if (!S_ISREG(info.st_mode)) return PLATFORM_FILE_NOT_REGULAR;
    // A negative length would be a broken file system; it is refused as over any limit.
    *length = info.st_size < 0 ? UINT64_MAX : static_cast<uint64_t>(info.st_size);
    return PLATFORM_FILE_OK;
}

bool FilesOsRead(FILES_OS_FILE file, void* buffer, size_t size, size_t* got) {
    for (;;) {
        const ssize_t n = read(static_cast<int>(file), buffer, size);
        if (n >= 0) {
            *got = static_cast<size_t>(n);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

bool FilesOsReadAt(FILES_OS_FILE file, uint64_t offset, void* buffer, size_t size, size_t* got) {
    for (;;) {
        const ssize_t n = pread(static_cast<int>(file), buffer, size, static_cast<off_t>(offset));
        if (n >= 0) {
            *got = static_cast<size_t>(n);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

void FilesOsClose(FILES_OS_FILE file) { close(static_cast<int>(file)); }

bool PlatformFileSame(const char* a, const char* b) {
    struct stat first, second;
    if (!a || !b || stat(a, &first) != 0 || stat(b, &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

PLATFORM_FILE_RESULT PlatformFileReplace(const char* path, const void* bytes, size_t size) {
    file_failure_text[0] = '\0';
    std::string target;
    if (!path) return PLATFORM_FILE_FAILED;
    if (!FileResolve(path, target)) {
        errno = ELOOP;
        return FileFailed("follow its links");
    }
    const PLATFORM_FILE_RESULT state = FileCheckReplaceable(target);
    if (state != PLATFORM_FILE_OK && state != PLATFORM_FILE_MISSING) return state;
    const bool exists = state == PLATFORM_FILE_OK;

    const std::string folder = FileFolderOf(target);
    struct stat folderInfo;
    if (stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) return PLATFORM_FILE_MISSING;
    if (!FileWritable(folder, folderInfo)) {
        // A read-only folder takes no new file, but a file in it that the player left writable is theirs to update.
        return exists ? FileOverwrite(target, bytes, size) : PLATFORM_FILE_READ_ONLY;
    }

    const std::string prefix = FileBaseOf(target) + ".tmp-";
    FileLeftoversRemove(folder, prefix, false);
    struct stat old;
    const bool hadOld = exists && stat(target.c_str(), &old) == 0;
    std::string temporary;
    if (!FileWriteFresh(FileJoin(folder, prefix), bytes, size, hadOld ? &old : nullptr, temporary))
        return PLATFORM_FILE_FAILED;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        FileFailed("move the new file into its place");
        unlink(temporary.c_str());
        return PLATFORM_FILE_FAILED;
    }
    FileFolderSync(folder);
    return PLATFORM_FILE_OK;
}

// The lock file stays open while it is held and is removed by its holder before letting go. A game that
// was waiting on the removed file then holds a lock nobody else can see, so it checks that the name still
// leads to the file it locked, and starts again if not.
PLATFORM_FILE_RESULT PlatformFileLock(const char* path, PLATFORM_FILE_LOCK* lock) {
    lock->handle = 0;
    file_failure_text[0] = '\0';
    const int written = std::snprintf(lock->path, sizeof lock->path, "%s.lock", path ? path : "");
    if (!path || written < 0 || static_cast<size_t>(written) >= sizeof lock->path) {
        errno = ENAMETOOLONG;
        return FileFailed("name its lock file");
    }
    // A folder the player made read-only takes no new file, not even for a moment.
    const std::string folder = FileFolderOf(lock->path);
    struct stat folderInfo;
    if (stat(folder.c_str(), &folderInfo) == 0 && !FileWritable(folder, folderInfo)) return PLATFORM_FILE_READ_ONLY;
    // Another game holds it only while it reads and writes a few bytes: five seconds is far beyond that.
    constexpr int LOCK_TRIES = 500;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    for (int attempt = 0; attempt < LOCK_TRIES; attempt++) {
        const int fd = open(lock->path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return FileFailed("create its lock file");
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK || errno == EINTR;
            if (!held) FileFailed("lock it");
            close(fd);
            if (!held) return PLATFORM_FILE_FAILED;
            nanosleep(&pause, nullptr);
            continue;
        }
        struct stat locked, named;
        if (fstat(fd, &locked) == 0 && stat(lock->path, &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            // One more, so that a descriptor 0 is not taken for none.
            lock->handle = fd + 1;
            return PLATFORM_FILE_OK;
        }
        close(fd);
    }
    std::snprintf(file_failure_text, sizeof file_failure_text, "cannot lock it: another game has held %s for %d s",
                  lock->path, LOCK_TRIES / 100);
    return PLATFORM_FILE_FAILED;
}

void PlatformFileUnlock(PLATFORM_FILE_LOCK* lock) {
    if (lock->handle <= 0) return;
    unlink(lock->path);
    close(static_cast<int>(lock->handle - 1));
    lock->handle = 0;
}

PLATFORM_FOLDER_SWAP PlatformFolderSwap(const char* folder, const PLATFORM_FILE_PART* files, int32_t count,
                                        int32_t* failed) {
    file_failure_text[0] = '\0';
    struct stat folderInfo;
    if (!folder || stat(folder, &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode))
        return PLATFORM_FOLDER_SWAP_UNSUPPORTED;
    return FileFolderSwap(folder, folderInfo, files, count, failed);
}

bool PlatformFileResolve(const char* path, char* out, size_t size) {
    std::string target;
    if (!path || !FileResolve(path, target) || target.size() + 1 > size) return false;
    std::memcpy(out, target.c_str(), target.size() + 1);
    return true;
}

PLATFORM_FILE_RESULT PlatformFileReplaceable(const char* path) { return FileCheckReplaceable(path); }

PLATFORM_FILE_RESULT PlatformFolderWritable(const char* folder) {
    struct stat info;
    if (stat(folder, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PLATFORM_FILE_MISSING : PLATFORM_FILE_FAILED;
    if (!S_ISDIR(info.st_mode)) return PLATFORM_FILE_NOT_REGULAR;
    return FileWritable(folder, info) ? PLATFORM_FILE_OK : PLATFORM_FILE_READ_ONLY;
}

// Nothing holds a file against a rename here.
bool PlatformFileMovable(const char*) { return true; }

bool PlatformFileWriteWhole(const char* path, const void* bytes, size_t size, const char* modeFrom) {
    struct stat old;
    const bool hadOld = modeFrom && stat(modeFrom, &old) == 0;
    // Whatever stood under the name (a stray of a killed save, or a link someone put there) goes first,
    // so the file is always a fresh one of ours.
    unlink(path);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    FileModeCopy(fd, hadOld ? &old : nullptr);
    bool ok = FileWriteAll(fd, bytes, size);
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) unlink(path);
    return ok;
}

bool PlatformFileMove(const char* from, const char* to) {
    if (rename(from, to) != 0) return false;
    FileFolderSync(FileFolderOf(to));
    const std::string fromFolder = FileFolderOf(from);
    if (fromFolder != FileFolderOf(to)) FileFolderSync(fromFolder);
    return true;
}

bool PlatformFileRemove(const char* path) { return unlink(path) == 0; }

bool PlatformPathExists(const char* path) { return access(path, F_OK) == 0; }

int64_t PlatformFileAge(const char* path) {
    struct stat info;
    if (lstat(path, &info) != 0) return -1;
    const time_t now = time(nullptr);
    return now > info.st_mtime ? static_cast<int64_t>(now - info.st_mtime) : 0;
}

void* PlatformFileCreateTemporary(const char* target, char* temporary, size_t size) {
    const std::string folder = FileFolderOf(target);
    const std::string prefix = FileBaseOf(target) + ".tmp-";
    FileLeftoversRemove(folder, prefix, false);
    for (int attempt = 0; attempt < FILE_UNIQUE_TRIES; attempt++) {
        const std::string name = FileJoin(folder, prefix + FileUniqueSuffix());
        if (name.size() + 1 > size) return nullptr;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* file = fdopen(fd, "wb");
        if (!file) {
            close(fd);
            unlink(name.c_str());
            return nullptr;
        }
        std::memcpy(temporary, name.c_str(), name.size() + 1);
        return file;
    }
    return nullptr;
}
