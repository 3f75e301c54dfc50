// Where files are (finding rom/, the paths of rom/ files and of the player's files, the per-user folder),
// which files the game reads, the keys the game window keeps for itself, and where the pointer is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "tests/testSupport.h"

namespace {

#ifdef _WIN32
// The Windows backend names folders with backslashes, and the working one by its drive.
constexpr char FOLDER_SEPARATOR = '\\';
constexpr const char* EXECUTABLE_SUFFIX = ".exe";
#else
constexpr char FOLDER_SEPARATOR = '/';
constexpr const char* EXECUTABLE_SUFFIX = "";
#endif

// Runs each test in a scratch working directory and puts the environment back afterwards.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Enter());
        EnvSave("XDG_DATA_HOME", savedXdg, hadXdg);
        EnvSave("HOME", savedHome, hadHome);
        EnvSave("APPDATA", savedAppData, hadAppData);
    }

    void TearDown() override {
        EnvRestore("XDG_DATA_HOME", savedXdg, hadXdg);
        EnvRestore("HOME", savedHome, hadHome);
        EnvRestore("APPDATA", savedAppData, hadAppData);
        // Back to the working directory's rom/ for the tests that follow in this program.
        ASSERT_TRUE(scratch.Leave());
        char message[256];
        FilesLocate(message, sizeof message);
    }

    static void EnvSave(const char* name, std::string& value, bool& had) {
        const char* v = getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }

    static void EnvRestore(const char* name, const std::string& value, bool had) {
        if (had) {
            setenv(name, value.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    ScratchFolder scratch{"velmora_files"};
    const std::string& folder = scratch.path;
    std::string savedXdg, savedHome, savedAppData;
    bool hadXdg = false, hadHome = false, hadAppData = false;
};

TEST_F(FilesTest, WorkingDirectoryRomKeepsEveryPathRelative) {
    ASSERT_EQ(mkdir("rom", 0755), 0);
    ASSERT_EQ(mkdir("rom/texture", 0755), 0);
    char message[1024];
    ASSERT_TRUE(FilesLocate(message, sizeof message)) << message;

    char path[FILES_PATH_MAX];
    ASSERT_TRUE(RomPath("rom/SE/start.wav", path, sizeof path));
    EXPECT_STREQ(path, "rom/SE/start.wav");
    ASSERT_TRUE(UserFilePath("highscore.dat", path, sizeof path));
    EXPECT_STREQ(path, "highscore.dat");
}

// A rom/ of some other program (an emulator's, say) is not the game's; with the build tree holding
// no share/velmora either, nothing is found and both folders are named.
TEST_F(FilesTest, NoRomAnywhereNamesBothFoldersLookedIn) {
    struct {
        const char* name;
        bool makeRom;
    } cases[] = {{"no rom/ at all", false}, {"a rom/ without texture/", true}};
    for (const auto& c : cases) {
        if (c.makeRom) {
            ASSERT_EQ(mkdir("rom", 0755), 0);
        }
        char message[2 * FILES_PATH_MAX];
        EXPECT_FALSE(FilesLocate(message, sizeof message)) << c.name;
        const std::string text = message;
#ifdef _WIN32
        char working[FILES_PATH_MAX];
        ASSERT_NE(getcwd(working, sizeof working), nullptr);
        EXPECT_NE(text.find(std::string(working) + "\\rom"), std::string::npos) << c.name << ": " << text;
        const std::string separator = "\\";
#else
        EXPECT_NE(text.find(folder + "/rom"), std::string::npos) << c.name << ": " << text;
        const std::string separator = "/";
#endif
        char executable[FILES_PATH_MAX];
        ASSERT_TRUE(PlatformExecutableFolder(executable, sizeof executable));
#ifdef _WIN32
        // The Windows game keeps its rom\ beside the .exe.
        const std::string installed = std::string(executable) + separator + "rom";
#else
        const std::string installed =
            std::string(executable).substr(0, std::string(executable).rfind(FOLDER_SEPARATOR)) + separator + "share" +
            separator + "velmora" + separator + "rom";
#endif
        EXPECT_NE(text.find(installed), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << c.name << ": one line expected";
    }
}

TEST_F(FilesTest, ExecutableFolderIsWhereThisProgramLies) {
    char executable[FILES_PATH_MAX];
    ASSERT_TRUE(PlatformExecutableFolder(executable, sizeof executable));
    struct stat st;
    EXPECT_EQ(stat((std::string(executable) + FOLDER_SEPARATOR + "platform_test" + EXECUTABLE_SUFFIX).c_str(), &st), 0)
        << executable;
    char tiny[4];
    EXPECT_FALSE(PlatformExecutableFolder(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

TEST_F(FilesTest, UserDataFolderFollowsTheXdgRules) {
#ifdef _WIN32
    GTEST_SKIP() << "the XDG folders are the POSIX backend's; Windows has its own case below";
#endif
    struct {
        const char* xdg;  // nullptr: unset
        const char* expected;
    } cases[] = {
        {"/srv/player/data", "/srv/player/data/velmora"},
        {nullptr, "/home/player/.local/share/velmora"},
        {"", "/home/player/.local/share/velmora"},
        // Relative values are to be ignored, not taken from the working directory.
        {"data", "/home/player/.local/share/velmora"},
    };
    setenv("HOME", "/home/player", 1);
    for (const auto& c : cases) {
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        char path[FILES_PATH_MAX];
        ASSERT_TRUE(PlatformUserDataFolder(path, sizeof path)) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_STREQ(path, c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    char tiny[8];
    EXPECT_FALSE(PlatformUserDataFolder(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

#ifdef _WIN32
// On Windows the player's files go into velmora under the roaming application data folder, as the
// shell names it (Wine's prefix gives the same folder as its APPDATA).
TEST_F(FilesTest, UserDataFolderIsVelmoraUnderAppData) {
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    char path[FILES_PATH_MAX];
    ASSERT_TRUE(PlatformUserDataFolder(path, sizeof path));
    EXPECT_STREQ(path, (std::string(appData) + "\\velmora").c_str());
    char tiny[8];
    EXPECT_FALSE(PlatformUserDataFolder(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}
#endif

TEST_F(FilesTest, PathsThatDoNotFitAreRefusedWhole) {
    ASSERT_EQ(mkdir("rom", 0755), 0);
    ASSERT_EQ(mkdir("rom/texture", 0755), 0);
    char message[1024];
    ASSERT_TRUE(FilesLocate(message, sizeof message));
    char small[8];
    EXPECT_FALSE(RomPath("rom/SE/start.wav", small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(UserFilePath("highscore.dat", small, sizeof small));
    EXPECT_STREQ(small, "");
}

// Only a regular file within the caller's limit is read, by all three readers, and the result is said in
// the same words everywhere; anything else leaves the caller's buffer as it was. A pipe with no writer is refused at once instead of hanging the game;
// Windows keeps no pipe in a folder, so there the device NUL, which every folder names, stands in.
TEST_F(FilesTest, OnlyARegularFileWithinTheLimitIsRead) {
    constexpr size_t LIMIT = 16;
    ASSERT_EQ(mkdir("folder", 0755), 0);
    FileWriteAll("empty", "");
    FileWriteAll("full", std::string(LIMIT, 'f'));
    FileWriteAll("over", std::string(LIMIT + 1, 'o'));
#ifdef _WIN32
    const char* const device = "NUL";
#else
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(symlink("full", "link"), 0);
    const char* const device = "pipe";
#endif
    struct READ_CASE {
        const char* path;
        PLATFORM_FILE_RESULT result;
        size_t size;
        const char* said;  // how a message puts the result after the path
    } cases[] = {
        {"missing", PLATFORM_FILE_MISSING, 0, "missing"},
        {"missing/full", PLATFORM_FILE_MISSING, 0, "missing"},
        {nullptr, PLATFORM_FILE_MISSING, 0, "missing"},
        {"folder", PLATFORM_FILE_NOT_REGULAR, 0, "not a regular file"},
        {device, PLATFORM_FILE_NOT_REGULAR, 0, "not a regular file"},
        {"over", PLATFORM_FILE_TOO_LARGE, 0, "too large"},
        {"empty", PLATFORM_FILE_OK, 0, "done"},
        {"full", PLATFORM_FILE_OK, LIMIT, "done"},
#ifndef _WIN32
        {"dangling", PLATFORM_FILE_MISSING, 0, "missing"},
        {"link", PLATFORM_FILE_OK, LIMIT, "done"},
#endif
    };
    for (const READ_CASE& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(no path)");
        char buffer[LIMIT];
        memset(buffer, '-', sizeof buffer);
        size_t size = 99;
        const PLATFORM_FILE_RESULT result = PlatformFileRead(c.path, buffer, sizeof buffer, &size);
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(PlatformFileResultText(result), c.said);
        EXPECT_EQ(size, c.size);
        if (c.result != PLATFORM_FILE_OK) {
            EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(LIMIT, '-'));
        } else if (c.size > 0) {
            EXPECT_EQ(std::string(buffer, c.size), std::string(LIMIT, 'f'));
        }

        uint8_t* data = nullptr;
        size = 99;
        EXPECT_EQ(PlatformFileReadAlloc(c.path, LIMIT, &data, &size), c.result);
        EXPECT_EQ(size, c.size);
        // A file read, even an empty one, comes in a block of its own; a refusal hands out none.
        EXPECT_EQ(data != nullptr, c.result == PLATFORM_FILE_OK);
        if (data && c.size > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string(LIMIT, 'f'));
        }
        free(data);

        // Kept open and read by pieces, as the music is: the same refusals, and nothing read from a
        // file that was refused.
        PLATFORM_FILE_OPEN open;
        EXPECT_EQ(PlatformFileOpen(c.path, LIMIT, &open), c.result);
        EXPECT_EQ(open.file != PLATFORM_FILE_CLOSED, c.result == PLATFORM_FILE_OK);
        EXPECT_EQ(open.length, c.size);
        memset(buffer, '-', sizeof buffer);
        EXPECT_EQ(PlatformFileReadAt(&open, 2, buffer, sizeof buffer), c.size > 2 ? c.size - 2 : 0);
        PlatformFileClose(&open);
        EXPECT_EQ(open.file, PLATFORM_FILE_CLOSED);
        EXPECT_EQ(PlatformFileReadAt(&open, 0, buffer, sizeof buffer), 0u);
    }
}

// A kept-open file is read at the offsets asked, each read on its own, and short where the file ends.
TEST_F(FilesTest, AKeptOpenFileIsReadAtTheOffsetsAsked) {
    const std::string digits = "0123456789abcdef";
    FileWriteAll("digits", digits);
    PLATFORM_FILE_OPEN open;
    ASSERT_EQ(PlatformFileOpen("digits", digits.size(), &open), PLATFORM_FILE_OK);
    struct {
        uint64_t offset;
        size_t size;
        const char* read;
    } pieces[] = {{10, 4, "abcd"}, {0, 3, "012"}, {14, 8, "ef"}, {16, 4, ""}, {1000, 4, ""}, {5, 1, "5"}};
    for (const auto& piece : pieces) {
        char buffer[8] = {};
        const size_t got = PlatformFileReadAt(&open, piece.offset, buffer, piece.size);
        EXPECT_EQ(std::string(buffer, got), piece.read) << "at " << piece.offset;
    }
    PlatformFileClose(&open);
}

// What F11 and F12 set going, seen through a backend and a game that only count.
int window_keys_fullscreen_toggles;
int window_keys_screenshots;
std::string window_keys_screenshot_path;

void WindowKeysFullscreenToggle() { window_keys_fullscreen_toggles += 1; }

void WindowKeysScreenshotRequest(const char* path) {
    window_keys_screenshots += 1;
    window_keys_screenshot_path = path;
}

// F11 and F12 act once per press, whatever the backend; every report of them is kept from the game,
// and any other key is left to it. A backend without fullscreen takes F11 and does nothing with it.
TEST_F(FilesTest, F11AndF12ActOncePerPressAndNeverReachTheGame) {
    PLATFORM_BACKEND windowed = platform_backend_headless;
    windowed.fullscreenToggle = WindowKeysFullscreenToggle;
    const PLATFORM_BACKEND* const savedBackend = platform_backend;
    const PLATFORM_CALLBACKS savedCallbacks = platform_callbacks;
    PLATFORM_CALLBACKS callbacks = platform_callbacks;
    callbacks.screenshotRequest = WindowKeysScreenshotRequest;
    PlatformCallbacksSet(callbacks);
    window_keys_fullscreen_toggles = 0;
    window_keys_screenshots = 0;

    struct KEY_CASE {
        const PLATFORM_BACKEND* backend;
        int32_t vk;
        bool down, repeat;
        bool taken;
        int toggles, screenshots;  // what the report set going
    } cases[] = {
        {&windowed, VK_F11, true, false, true, 1, 0},
        {&windowed, VK_F11, true, true, true, 0, 0},
        {&windowed, VK_F11, false, false, true, 0, 0},
        {&windowed, VK_F12, true, false, true, 0, 1},
        {&windowed, VK_F12, true, true, true, 0, 0},
        {&windowed, VK_F12, false, false, true, 0, 0},
        {&windowed, VK_F9, true, false, false, 0, 0},
        {&windowed, 'A', true, false, false, 0, 0},
        {&windowed, 0, true, false, false, 0, 0},
        {&platform_backend_headless, VK_F11, true, false, true, 0, 0},
    };
    for (const KEY_CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << (c.down ? " down" : " up") << (c.repeat ? " repeat" : ""));
        platform_backend = c.backend;
        const int togglesWere = window_keys_fullscreen_toggles, screenshotsWere = window_keys_screenshots;
        EXPECT_EQ(PlatformWindowKeyTake(c.vk, c.down, c.repeat), c.taken);
        EXPECT_EQ(window_keys_fullscreen_toggles - togglesWere, c.toggles);
        EXPECT_EQ(window_keys_screenshots - screenshotsWere, c.screenshots);
    }
    platform_backend = savedBackend;
    PlatformCallbacksSet(savedCallbacks);
    // The picture goes among the player's files under a free number.
    EXPECT_NE(window_keys_screenshot_path.find("screenshot_"), std::string::npos) << window_keys_screenshot_path;
}

// The picture as large as 16:9 allows, centred; a drawable one pixel wide has no room for it.
void PointerTestLetterbox(int32_t dw, int32_t dh, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    *w = dw == 1 ? 0 : std::min(dw, dh * 16 / 9);
    *h = *w * 9 / 16;
    *x = (dw - *w) / 2;
    *y = (dh - *h) / 2;
}

// Drawable pixels come back in client pixels through the letterbox, whatever the window's size; an
// empty drawable or letterbox leaves the position to the backend.
TEST(PointerToClient, DrawablePixelsComeBackInClientPixelsThroughTheLetterbox) {
    const PLATFORM_CALLBACKS saved = platform_callbacks;
    PLATFORM_CALLBACKS callbacks = platform_callbacks;
    callbacks.letterbox = PointerTestLetterbox;
    PlatformCallbacksSet(callbacks);
    struct POINTER_CASE {
        int64_t x, y;
        int32_t dw, dh;
        bool mapped;
        int32_t cx, cy;
    } cases[] = {
        {100, 200, CLIENT_WIDTH, CLIENT_HEIGHT, true, 100, 200},
        {2688, 1512, 2 * CLIENT_WIDTH, 2 * CLIENT_HEIGHT, true, CLIENT_WIDTH, CLIENT_HEIGHT},
        // Bars left and right of a 1344 x 756 picture in a 1920 x 756 drawable.
        {288, 0, 1920, 756, true, 0, 0},
        {1000, 378, 1920, 756, true, 712, 378},
        {1632, 756, 1920, 756, true, CLIENT_WIDTH, CLIENT_HEIGHT},
        {100, 100, 1920, 756, true, -188, 100},
        {5, 5, 0, 756, false, 0, 0},
        {5, 5, 1344, 0, false, 0, 0},
        {5, 5, 1, 756, false, 0, 0},
    };
    for (const POINTER_CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.dw << " x " << c.dh);
        int32_t cx = -7, cy = -7;
        EXPECT_EQ(PlatformPointerToClient(c.x, c.y, c.dw, c.dh, &cx, &cy), c.mapped);
        EXPECT_EQ(cx, c.mapped ? c.cx : -7);
        EXPECT_EQ(cy, c.mapped ? c.cy : -7);
    }
    PlatformCallbacksSet(saved);
}

}  // namespace
