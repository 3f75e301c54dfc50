// The Debian package: what it depends on, what it holds, and that its game runs once unpacked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/testSupport.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ToolPresent(const char* tool) { return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0; }

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.path.empty()); }

    std::string Folder(const std::string& name) {
        const std::string path = folder.File(name);
        Shell("mkdir -p '" + path + "'");
        return path;
    }

    ScratchFolder folder{"velmora_package"};
    const std::string& scratch = folder.path;
};

// The .deb holds the same tree under /usr, depends on the libraries the game links, and its game
// runs from anywhere the same way.
TEST_F(PackageTest, DebianPackageUnpacksAndRuns) {
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
        ASSERT_TRUE(ToolPresent(tool)) << tool << " is missing: `make deps` installs it";
    }
    const std::string out = Folder("deb");
    ASSERT_EQ(Shell("'" VELMORA_CPACK "' -G DEB --config '" VELMORA_BINARY_DIR "/CPackConfig.cmake' -B '" + out +
                    "' >'" + out + "/cpack.log' 2>&1"),
              0)
        << FileReadAll(out + "/cpack.log");
    ASSERT_EQ(Shell("cd '" + out + "' && ls velmora_*.deb >name.txt"), 0);
    std::string deb = FileReadAll(out + "/name.txt");
    deb = out + "/" + deb.substr(0, deb.find('\n'));

    ASSERT_EQ(Shell("dpkg-deb -f '" + deb + "' Depends >'" + out + "/depends.txt'"), 0);
    const std::string depends = FileReadAll(out + "/depends.txt");
    for (const char* library : {"libc6", "libsdl2-2.0-0", "libepoxy0", "libstdc++6"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    }
    // grep finds no line outside ./usr/ and says so with status 1.
    const std::string outside = "dpkg-deb -c '" + deb + "' | awk '{print $6}' | grep -v '^\\./usr/'";
    EXPECT_EQ(Shell(outside + " >'" + out + "/outside.txt'"), 1) << FileReadAll(out + "/outside.txt");

    const std::string root = Folder("debroot");
    ASSERT_EQ(Shell("dpkg-deb -x '" + deb + "' '" + root + "'"), 0);
    EXPECT_TRUE(Exists(root + "/usr/share/velmora/rom/texture/gray.tga"));
    const std::string play = Folder("play");
    Folder("xdg");
    // Plays the title, one game that overflows and the result scene, which writes the scores.
    ASSERT_EQ(Shell("cd '" + play + "' && XDG_DATA_HOME='" + scratch + "/xdg' '" + root +
                    "/usr/games/velmora' --headless --frames 4000 --seed 1 --replay '" VELMORA_SOURCE_DIR
                    "/tests/e2e/game_overflow.replay' --trace trace.txt 2>err.txt"),
              0)
        << FileReadAll(play + "/err.txt");
    const std::string trace = FileReadAll(play + "/trace.txt");
    EXPECT_NE(trace.find(" scene 2\n"), std::string::npos);
    EXPECT_EQ(trace.find("msgbox"), std::string::npos) << trace;
    EXPECT_EQ(FileReadAll(scratch + "/xdg/velmora/highscore.dat"), "0;0;0;0;0;");
}

}  // namespace
