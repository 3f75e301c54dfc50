// The installed game: what `make install` and the .deb put where, and that the game runs from there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "tests/testSupport.h"

namespace {

const char* const APP_ID = "io.github.velmora.Velmora";
const char* const PREFIX = "/opt/velmora";
const int ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256, 512};

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ToolPresent(const char* tool) { return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0; }

// A value of the installed desktop entry ("Icon"), or "" when it has none.
std::string DesktopValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return "";
}

// One install into a staging DESTDIR for the whole program; every test reads or runs from it.
class InstallTest : public ::testing::Test {
protected:
    static std::string scratch;
    static std::string stage;  // DESTDIR; the game lies under stage + PREFIX
    static int installStatus;

    static void SetUpTestSuite() {
        char pattern[] = "/tmp/velmora-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        stage = scratch + "/stage";
        installStatus = Shell("DESTDIR='" + stage + "' '" VELMORA_CMAKE "' --install '" VELMORA_BINARY_DIR
                              "' --prefix " + PREFIX + " >'" + scratch + "/install.log' 2>&1");
    }

    static void TearDownTestSuite() {
        if (!::testing::UnitTest::GetInstance()->failed_test_count()) Shell("rm -rf '" + scratch + "'");
    }

    void SetUp() override { ASSERT_EQ(installStatus, 0) << FileReadAll(scratch + "/install.log"); }

    static std::string Installed(const std::string& relative) { return stage + PREFIX + "/" + relative; }

    // A fresh empty folder under the scratch folder.
    static std::string Folder(const std::string& name) {
        const std::string path = scratch + "/" + name;
        Shell("rm -rf '" + path + "' && mkdir -p '" + path + "'");
        return path;
    }

    // Runs exe in folder with env before it; stdout and stderr go to folder/out.txt and folder/err.txt.
    static int Play(const std::string& exe, const std::string& folder, const std::string& env,
                    const std::string& args) {
        return Shell("cd '" + folder + "' && env " + env + " '" + exe + "' " + args + " >out.txt 2>err.txt");
    }

    // Plays the title, one game that overflows and the result scene, which reads and writes the scores.
    static int PlayToResult(const std::string& exe, const std::string& folder, const std::string& env) {
        return Play(exe, folder, env,
                    "--headless --frames 4000 --seed 1 --replay '" VELMORA_SOURCE_DIR
                    "/tests/e2e/game_overflow.replay' --trace trace.txt");
    }
};

std::string InstallTest::scratch;
std::string InstallTest::stage;
int InstallTest::installStatus = -1;

TEST_F(InstallTest, EveryPieceLiesUnderThePrefix) {
    std::set<std::string> expected = {
        "games/velmora",
        "share/velmora/rom/shaderVS.glsl",
        "share/velmora/rom/shaderPS.glsl",
        "share/velmora/rom/texture/gray.tga",
        "share/velmora/rom/texture/effect/spark.tga",
        "share/velmora/rom/SE/start.wav",
        "share/velmora/rom/BGM/bgm0.wav",
        std::string("share/applications/") + APP_ID + ".desktop",
        std::string("share/metainfo/") + APP_ID + ".metainfo.xml",
        "share/man/man6/velmora.6.gz",
        "share/doc/velmora/copyright",
        "share/doc/velmora/changelog.gz",
    };
    for (int n : ICON_SIZES) {
        expected.insert("share/icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps/velmora.png");
    }
    for (const std::string& file : expected) EXPECT_TRUE(Exists(Installed(file))) << file;
    EXPECT_EQ(access(Installed("games/velmora").c_str(), X_OK), 0);
    // Nothing lands beside the prefix.
    EXPECT_EQ(Shell("test \"$(ls -A '" + stage + "')\" = opt && test \"$(ls -A '" + stage + "/opt')\" = velmora"), 0);
}

struct USER_FOLDER_CASE {
    const char* name;
    const char* xdg;     // XDG_DATA_HOME under the scratch folder; nullptr: unset
    const char* folder;  // where the player's files must land, under the scratch folder
    const char* stored;  // highscore.dat there before the run; nullptr: none, nor the folder
};

const USER_FOLDER_CASE user_folder_cases[] = {
    {"XDG_DATA_HOME set", "xdg", "xdg/velmora", "500;400;300;200;100;"},
    {"XDG_DATA_HOME unset", nullptr, "home/.local/share/velmora", nullptr},
};

// From a folder with no rom/ the installed game reads its own rom/ and keeps the player's files
// in the per-user folder, making it when needed, and leaves the working directory alone.
TEST_F(InstallTest, GameRunFromAnotherFolderKeepsItsFilesInTheUserFolder) {
    for (const USER_FOLDER_CASE& c : user_folder_cases) {
        const std::string play = Folder("play");
        Folder("xdg");
        Folder("home");
        const std::string files = scratch + "/" + c.folder;
        if (c.stored) {
            Shell("mkdir -p '" + files + "'");
            FileWriteAll(files + "/highscore.dat", c.stored);
        }
        std::string env = c.xdg ? "XDG_DATA_HOME='" + scratch + "/" + c.xdg + "'" : "-u XDG_DATA_HOME";
        env += " HOME='" + scratch + "/home'";
        ASSERT_EQ(PlayToResult(Installed("games/velmora"), play, env), 0)
            << c.name << ": " << FileReadAll(play + "/err.txt");

        const std::string trace = FileReadAll(play + "/trace.txt");
        EXPECT_NE(trace.find(" scene 2\n"), std::string::npos) << c.name << ": the run never reached the result";
        EXPECT_EQ(trace.find("msgbox"), std::string::npos) << c.name << ": " << trace;
        // The run scores nothing, so a stored table comes back unchanged: it was read from there too.
        EXPECT_EQ(FileReadAll(files + "/highscore.dat"), c.stored ? c.stored : "0;0;0;0;0;") << c.name;
        EXPECT_FALSE(Exists(play + "/highscore.dat")) << c.name;
        struct stat st;
        ASSERT_EQ(stat(files.c_str(), &st), 0) << c.name;
        if (!c.stored) {
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
        }
    }
}

// A per-user folder that cannot be made costs the scores of the run, not the run: one line says so.
TEST_F(InstallTest, AUserFolderThatCannotBeMadeIsReportedOnceAndTheGameRunsOn) {
    const std::string play = Folder("play");
    FileWriteAll(scratch + "/blocked", "a file where the folder would go");
    ASSERT_EQ(PlayToResult(Installed("games/velmora"), play, "XDG_DATA_HOME='" + scratch + "/blocked'"), 0)
        << FileReadAll(play + "/err.txt");
    EXPECT_NE(FileReadAll(play + "/trace.txt").find(" scene 2\n"), std::string::npos);
    const std::string error = FileReadAll(play + "/err.txt");
    const std::string line = "velmora: cannot create the folder " + scratch + "/blocked/velmora";
    EXPECT_EQ(error.find(line), 0u) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line expected: " << error;
    EXPECT_FALSE(Exists(play + "/highscore.dat"));

    // A folder name longer than any path: said the same way, once, and the run goes on.
    const std::string longXdg = "/" + std::string(4100, 'x');
    ASSERT_EQ(PlayToResult(Installed("games/velmora"), play, "XDG_DATA_HOME='" + longXdg + "'"), 0)
        << FileReadAll(play + "/err.txt");
    const std::string tooLong = FileReadAll(play + "/err.txt");
    EXPECT_EQ(tooLong.find("velmora: no folder for the player's files: XDG_DATA_HOME (4101 bytes)"), 0u) << tooLong;
    EXPECT_EQ(tooLong.find('\n'), tooLong.size() - 1) << "one line expected: " << tooLong;
    EXPECT_FALSE(Exists(play + "/highscore.dat"));

    // A folder that can be made, but whose files' paths would not fit: said too, once.
    const size_t pathMax = 4096;
    std::string deep = scratch + "/deep";
    while (deep.size() < pathMax - 20) deep += "/" + std::string(std::min<size_t>(200, pathMax - 20 - deep.size()), 'd');
    ASSERT_EQ(PlayToResult(Installed("games/velmora"), play, "XDG_DATA_HOME='" + deep + "'"), 0)
        << FileReadAll(play + "/err.txt");
    const std::string noRoom = FileReadAll(play + "/err.txt");
    EXPECT_EQ(noRoom.find("velmora: no folder for the player's files: settings.txt in " + deep + "/velmora/ would be over"),
              0u) << noRoom;
    EXPECT_EQ(noRoom.find('\n'), noRoom.size() - 1) << "one line expected: " << noRoom;
    Shell("rm -rf '" + scratch + "/deep'");
}

// F12 in the installed game's window writes the screenshot into the per-user folder, and a mute there
// goes into the settings kept beside the scores when the game ends (a headless run keeps no settings).
// Other tests show game windows at the same time, which could take the keys: this one has a display
// of its own.
TEST_F(InstallTest, ScreenshotsAndSettingsOfTheInstalledGameGoToTheUserFolder) {
    if (!ToolPresent("Xvfb") || !ToolPresent("xdotool")) {
        GTEST_SKIP() << "no Xvfb or xdotool: the game window cannot be shown here";
    }
    const std::string play = Folder("windowed");
    Folder("xdg");
    const std::string shot = scratch + "/xdg/velmora/screenshot_0000.png";
    FileWriteAll(play + "/press.sh",
                 "XDG_DATA_HOME='" + scratch + "/xdg' SDL_AUDIODRIVER=dummy '" + Installed("games/velmora") +
                     "' --frames 3000 >out.txt 2>err.txt & pid=$!\n"
                     "for i in $(seq 1 200); do\n"
                     "  win=$(xdotool search --onlyvisible --pid $pid --name 'DirectX Velmora' 2>/dev/null | head -n 1)\n"
                     "  [ -n \"$win\" ] && break; sleep 0.1\n"
                     "done\n"
                     "sleep 0.5; xdotool windowfocus --sync $win key F12 key m\n"
                     "for i in $(seq 1 100); do [ -s '" + shot + "' ] && break; sleep 0.1; done; sleep 0.3\n"
                     "kill $pid; wait $pid 2>/dev/null; true\n");
    ASSERT_EQ(Shell("cd '" + play + "' && sh '" VELMORA_SOURCE_DIR "/tests/e2e/ownDisplay.sh' 1920x1080 sh press.sh"), 0);
    EXPECT_TRUE(Exists(shot)) << FileReadAll(play + "/err.txt");
    EXPECT_FALSE(Exists(play + "/screenshot_0000.png"));
    EXPECT_NE(FileReadAll(scratch + "/xdg/velmora/settings.txt").find("mute=1\n"), std::string::npos)
        << FileReadAll(play + "/err.txt");
    EXPECT_FALSE(Exists(play + "/settings.txt"));
}

// A rom/ in the working directory wins over the installed one, and the files then stay beside it.
TEST_F(InstallTest, WorkingDirectoryRomComesFirst) {
    const std::string play = Folder("play");
    Folder("xdg");
    // The source tree's rom/ without SE/start.wav: its missing sound shows which rom/ was read.
    const std::string rom = std::string(VELMORA_SOURCE_DIR) + "/rom";
    ASSERT_EQ(Shell("mkdir -p '" + play + "/rom/SE' && cd '" + play + "/rom' && for f in '" + rom +
                    "'/*; do [ \"${f##*/}\" = SE ] || ln -s \"$f\" .; done && for f in '" + rom +
                    "'/SE/*; do [ \"${f##*/}\" = start.wav ] || ln -s \"$f\" SE/; done"),
              0);
    const std::string env = "XDG_DATA_HOME='" + scratch + "/xdg'";
    ASSERT_EQ(PlayToResult(Installed("games/velmora"), play, env), 0) << FileReadAll(play + "/err.txt");
    const std::string trace = FileReadAll(play + "/trace.txt");
    EXPECT_NE(trace.find("msgbox \"rom/SE/start.wav\" \"サウンドが読み込めなかった\""), std::string::npos) << trace;
    EXPECT_EQ(FileReadAll(play + "/highscore.dat"), "0;0;0;0;0;");
    EXPECT_FALSE(Exists(scratch + "/xdg/velmora"));
}

// With no rom/ here nor beside the executable: one line naming both folders, status 1, and nothing
// written, not even the trace.
TEST_F(InstallTest, NoRomAnywhereSaysWhereItLookedAndExitsOne) {
    const std::string lonely = Folder("lonely");
    const std::string play = Folder("play");
    ASSERT_EQ(Shell("mkdir -p '" + lonely + "/games' && cp '" + Installed("games/velmora") + "' '" + lonely + "/games/'"),
              0);
    EXPECT_EQ(Play(lonely + "/games/velmora", play, "", "--headless --frames 10 --trace trace.txt"), 1);
    const std::string error = FileReadAll(play + "/err.txt");
    EXPECT_NE(error.find(play + "/rom"), std::string::npos) << error;
    EXPECT_NE(error.find(lonely + "/share/velmora/rom"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line expected: " << error;
    EXPECT_FALSE(Exists(play + "/trace.txt"));
}

// The editor of an installed game runs anywhere but saves its map sources only into a source tree.
TEST_F(InstallTest, EditorSavesOnlyIntoASourceTree) {
    const std::string play = Folder("play");
    FileWriteAll(play + "/save.replay", "20 key LCONTROL down\n20 key LSHIFT down\n");
    const std::string args = "--headless --editor --frames 25 --replay save.replay --trace trace.txt";
    ASSERT_EQ(Play(Installed("games/velmora"), play, "XDG_DATA_HOME='" + scratch + "/xdg'", args), 0);
    const std::string trace = FileReadAll(play + "/trace.txt");
    EXPECT_NE(trace.find("20 msgbox \" \" \"セーブできませんでした\" ok"), std::string::npos) << trace;
    EXPECT_FALSE(Exists(play + "/data"));
    EXPECT_NE(FileReadAll(play + "/err.txt").find("source tree"), std::string::npos);
}

TEST_F(InstallTest, DesktopEntryAndMetainfoValidate) {
    for (const char* tool : {"desktop-file-validate", "appstreamcli"}) {
        ASSERT_TRUE(ToolPresent(tool)) << tool << " is missing: `make deps` installs it";
    }
    const std::string desktop = Installed(std::string("share/applications/") + APP_ID + ".desktop");
    const std::string metainfo = Installed(std::string("share/metainfo/") + APP_ID + ".metainfo.xml");
    EXPECT_EQ(Shell("desktop-file-validate '" + desktop + "' >'" + scratch + "/desktop.log' 2>&1"), 0)
        << FileReadAll(scratch + "/desktop.log");
    EXPECT_EQ(Shell("appstreamcli validate --no-net '" + metainfo + "' >'" + scratch + "/metainfo.log' 2>&1"), 0)
        << FileReadAll(scratch + "/metainfo.log");

    // The entry starts the installed executable by name and the metainfo points at the entry.
    const std::string entry = FileReadAll(desktop);
    EXPECT_EQ(DesktopValue(entry, "Exec"), "velmora");
    EXPECT_NE(FileReadAll(metainfo).find(std::string("<launchable type=\"desktop-id\">") + APP_ID + ".desktop<"),
              std::string::npos);
    // Its icon is in the theme at every size, each picture as large as its folder says.
    const std::string icon = DesktopValue(entry, "Icon");
    ASSERT_FALSE(icon.empty());
    for (int n : ICON_SIZES) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        const std::string png = FileReadAll(Installed("share/icons/hicolor/" + size + "/apps/" + icon + ".png"));
        ASSERT_GE(png.size(), 24u) << size;
        EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << size;
        auto be32 = [&](size_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24 |
                   static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8 | static_cast<uint8_t>(png[at + 3]);
        };
        EXPECT_EQ(be32(16), static_cast<uint32_t>(n)) << size;
        EXPECT_EQ(be32(20), static_cast<uint32_t>(n)) << size;
    }
}

// The manual page formats without a warning and describes every option the game accepts.
TEST_F(InstallTest, ManualPageCoversEveryOption) {
    ASSERT_TRUE(ToolPresent("man")) << "man is missing: `make deps` installs it";
    const std::string page = Installed("share/man/man6/velmora.6.gz");
    ASSERT_EQ(Shell("LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l '" + page + "' >'" + scratch +
                    "/man.txt' 2>'" + scratch + "/man.log'"),
              0);
    EXPECT_EQ(FileReadAll(scratch + "/man.log"), "");
    const std::string text = FileReadAll(scratch + "/man.txt");
    for (const char* section : {"OPTIONS", "CONTROLS", "FILES"}) EXPECT_NE(text.find(section), std::string::npos);

    ASSERT_EQ(Shell("'" + Installed("games/velmora") + "' --help >'" + scratch + "/help.txt'"), 0);
    const std::string help = FileReadAll(scratch + "/help.txt");
    std::set<std::string> options;
    for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        size_t end = at + 2;
        while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-')) end++;
        options.insert(help.substr(at, end - at));
    }
    EXPECT_GE(options.size(), 11u);
    for (const std::string& option : options) {
        EXPECT_NE(text.find(option), std::string::npos) << option << " is not in the manual page";
    }
}

}  // namespace
