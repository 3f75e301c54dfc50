// Shared by the tests: scratch folders, the game binary run in one, whole-file reads and writes, and
// the object world rebuilt the way start-up leaves it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

// A fresh folder under /tmp, removed with everything in it when it goes out of scope unless the
// test has failed (then it is kept to look at). With rom, the source tree's rom/ is linked into it,
// since the game reads its assets from its working folder. Empty path when it could not be made.
struct ScratchFolder {
    std::string path;

    explicit ScratchFolder(const char* name = "velmora", bool rom = false) {
        std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
        if (!mkdtemp(&pattern[0])) return;
        path = pattern;
        if (rom && symlink(VELMORA_SOURCE_DIR "/rom", (path + "/rom").c_str()) != 0) path.clear();
    }
    ~ScratchFolder() {
        Leave();
        if (!path.empty() && !::testing::Test::HasFailure()) std::system(("rm -rf '" + path + "'").c_str());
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

    // Runs the game binary here with the arguments (a shell word list, stdout and stderr kept in
    // stdout.txt and stderr.txt unless redirected); returns its exit status, -1 when it did not exit.
    int Run(const std::string& args) const {
        const std::string command =
            "cd '" + path + "' && '" VELMORA_EXE "' " + args + " >stdout.txt 2>stderr.txt";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    char home_[4096] = {};
    bool entered_ = false;
};

// The object pool, its tables and templates and the board cells as game initialisation leaves
// them, with the camera reset.
inline void WorldRebuild() {
    GameWorldBuild();
    CameraReset();
}
