// Shared by the tests: scratch folders, the game binary run in one, whole-file reads and writes, and
// the object world rebuilt the way start-up leaves it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/app.h"
#include "scenes/scenes.h"

// The whole file, or "" when it cannot be read.
inline std::string FileReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void FileWriteAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The names in a folder (no "." or ".."), sorted byte by byte; empty when it cannot be listed.
inline std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives the owner back the right to write to everything under path that a test made read-only (on
// Windows: clears the read-only mark), so that it can be removed. Links are not followed: what they
// name lies outside the test's folder. False when some entry could not be changed.
inline bool PathMakeWritable(const std::string& path) {
    namespace fs = std::filesystem;
    bool ok = true;
    const auto writable = [&ok](const fs::path& p) {
        std::error_code e;
        const fs::file_status status = fs::symlink_status(p, e);
        if (e || fs::is_symlink(status) || !fs::exists(status)) return;
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
            fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, e);
        ok = ok && !e;
    };
    writable(path);
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(path, error))) return ok;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        writable(it->path());
    return ok && !error;
}

// Removes path and everything under it, read-only entries included, without following links; a
// missing path is no error. True when nothing is left. Windows deletes no file that a program holds
// open, and Wine counts a hard link of one held elsewhere (another test's rom/ tree) as held: such a
// hold is short, so there the removal is tried again for a while.
inline bool PathRemoveAll(const std::string& path) {
#ifdef _WIN32
    constexpr int attempts = 100;
#else
    constexpr int attempts = 1;
#endif
    for (int attempt = 0; attempt < attempts; attempt++) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code error;
        PathMakeWritable(path);
        std::filesystem::remove_all(path, error);
        if (!error && !std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
    }
    return false;
}

// The permission bits a file keeps of mode: all of them on POSIX; on Windows only whether it may be
// written (its read-only mark), which stat shows as 0666 or 0444.
inline unsigned ModeKept(unsigned mode) {
#ifdef _WIN32
    return (mode & 0200) ? 0666u : 0444u;
#else
    return mode;
#endif
}

// Whether a folder made read-only with chmod shows as read-only here: always on POSIX; on Windows a
// folder's read-only mark is kept by some file systems only, and by none under Wine. Tried on a
// folder of its own inside `scratch`.
inline bool FolderReadOnlyKept(const std::string& scratch) {
    const std::string probe = scratch + "/read-only-probe";
    std::error_code error;
    if (!std::filesystem::create_directory(probe, error)) return false;
    namespace fs = std::filesystem;
    fs::permissions(probe, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace, error);
    const bool kept = !error && (fs::status(probe, error).permissions() & fs::perms::owner_write) == fs::perms::none;
    fs::permissions(probe, fs::perms::owner_all, fs::perm_options::replace, error);
    fs::remove(probe, error);
    return kept;
}

// Runs a command line through the system's command shell and returns what std::system gives. A
// loaded Wine sometimes fails to start cmd itself (-1 before anything ran, no redirection made): that
// is the test machine, not the game, so the start is tried again, saying so, up to five times.
inline int ShellRun(const std::string& command) {
    for (int attempt = 1;; ++attempt) {
        errno = 0;
        const int status = std::system(command.c_str());
        if (status != -1 || attempt == 5) return status;
        std::fprintf(stderr, "the command shell did not start (%s), try %d of 5: %s\n", std::strerror(errno), attempt,
                     command.c_str());
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// Runs program in folder with the arguments, through the system's command shell: sh on POSIX, cmd on
// Windows. The arguments are a word list both read alike: double quotes only, and redirections with
// > and 2>. Returns the exit status, -1 when the program did not exit.
inline int ProgramRunIn(const std::string& folder, const std::string& program, const std::string& args) {
#ifdef _WIN32
    const std::string command = "cd /d \"" + folder + "\" && \"" + program + "\" " + args;
#else
    const std::string command = "cd '" + folder + "' && '" + program + "' " + args;
#endif
    const int status = ShellRun(command);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh folder under $TMPDIR (else /tmp), removed with everything in it when it goes out of scope
// unless the test has failed (then it is kept to look at). With rom, the source tree's rom/ is linked into it,
// since the game reads its assets from its working folder. Empty path when it could not be made.
struct ScratchFolder {
    std::string path;

    explicit ScratchFolder(const char* name = "velmora", bool rom = false) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/" + name + "_XXXXXX";
        if (!mkdtemp(&pattern[0])) return;
        path = pattern;
        if (rom && symlink(VELMORA_SOURCE_DIR "/rom", (path + "/rom").c_str()) != 0) path.clear();
        rom_ = rom;
    }
    ~ScratchFolder() {
        Leave();
#ifdef _WIN32
        // Under Wine the rom/ tree is hard links to the files that other tests' games are reading, and
        // deleting a link can make such a read fail: the folder is left to the run (make windows-test
        // gives the tests a scratch folder of their own and empties it afterwards).
        if (rom_) return;
#endif
        if (!path.empty() && !::testing::Test::HasFailure()) PathRemoveAll(path);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string File(const std::string& name) const { return path + "/" + name; }

    // Makes the folder the working folder until Leave (or the end of the fixture).
    bool Enter() {
        if (path.empty() || !getcwd(home_, sizeof home_)) return false;
        entered_ = chdir(path.c_str()) == 0;
        return entered_;
    }
    bool Leave() {
        if (!entered_) return true;
        entered_ = false;
        return chdir(home_) == 0;
    }

    // Runs the game binary here with the arguments (a word list as ProgramRunIn takes it, stdout and
    // stderr kept in stdout.txt and stderr.txt unless redirected); returns its exit status, -1 when it
    // did not exit.
    int Run(const std::string& args) const { return ProgramRunIn(path, VELMORA_EXE, args + " >stdout.txt 2>stderr.txt"); }

private:
    char home_[4096] = {};
    bool entered_ = false;
    bool rom_ = false;
};

// The object pool, its tables and templates and the board cells as game initialisation leaves
// them, with the camera reset.
inline void WorldRebuild() {
    GameWorldBuild();
    CameraReset();
}
