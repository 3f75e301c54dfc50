// Settings and the master volume keys: the file's lines, its safe replacement, the keys in every scene,
// their indicator, and the level kept from one run to the next.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <csignal>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"
#include "scenes/scenes.h"
#include "tests/testSupport.h"

namespace {

int LineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

SETTINGS Make(int32_t volume, bool mute, bool fullscreen, int32_t w, int32_t h) {
    SETTINGS s;
    s.volume = volume;
    s.mute = mute;
    s.fullscreen = fullscreen;
    s.windowWidth = w;
    s.windowHeight = h;
    return s;
}

// The text as UTF-16 with its byte order mark, either end first.
std::string Utf16(const std::u16string& text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
        const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
        out += little ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

std::string Describe(const SETTINGS& s) {
    char text[SETTINGS_TEXT_MAX];
    SettingsFormat(s, text);
    return text;
}

// ---- The text of the file.

TEST(SettingsFile, ParseTakesKnownKeysAndSkipsEachBadLineWithOneMessage) {
    const SETTINGS d = SettingsDefaults();
    struct PARSE_CASE {
        const char* name;
        std::string text;
        SETTINGS want;
        int32_t skipped;
        const char* message;  // part of the first message, when a line is skipped
    } cases[] = {
        {"every key", "volume=40\nmute=1\nfullscreen=1\nwindow_width=1280\nwindow_height=720\n",
         Make(40, true, true, 1280, 720), 0, nullptr},
        {"blanks, CR LF, comments, no last newline", "# mine\r\n\r\n  volume = 70 \r\n\tmute=0", Make(70, false, false, 1344, 756),
         0, nullptr},
        {"the last of two lines wins", "volume=10\nvolume=20\n", Make(20, false, false, 1344, 756), 0, nullptr},
        {"unknown key", "volume=30\ncolour=blue\n", Make(30, false, false, 1344, 756), 1, "line 2: unknown key \"colour\""},
        {"volume above 100", "volume=101\n", d, 1, "line 1: bad value \"volume=101 (0 to 100)\""},
        {"negative volume", "volume=-5\n", d, 1, "bad value"},
        {"not a number", "window_width=wide\nmute=1\n", Make(100, true, false, 1344, 756), 1, "window_width=wide"},
        {"number with a tail", "volume=50%\n", d, 1, "bad value"},
        {"flag other than 0 or 1", "fullscreen=2\n", d, 1, "fullscreen=2"},
        {"window too small", "window_width=100\nwindow_height=90\n", d, 2, "window_width=100"},
        {"number too long", "window_height=99999999999\n", d, 1, "bad value"},
        {"empty value", "volume=\n", d, 1, "bad value"},
        {"no equals sign", "volume 50\n", d, 1, "not key=value \"volume 50\""},
        {"binary bytes", std::string("\x01\xff\0volume=3", 11) + "\nvolume=60\n", Make(60, false, false, 1344, 756), 1,
         "unknown key \"???volume\""},
        {"UTF-8 byte order mark", "\xEF\xBB\xBFvolume=40\nmute=1\n", Make(40, true, false, 1344, 756), 0, nullptr},
        {"CR line ends", "# mine\rvolume=40\rmute=1\r", Make(40, true, false, 1344, 756), 0, nullptr},
        {"CR, CR LF and LF mixed", "volume=40\r\rmute=1\r\nfullscreen=1\n", Make(40, true, true, 1344, 756), 0, nullptr},
        {"UTF-16, little end first", Utf16(u"# \u30E1\u30E2\r\nvolume=40\r\nmute=1", true), Make(40, true, false, 1344, 756), 0,
         nullptr},
        {"UTF-16, big end first", Utf16(u"volume=40\nkey\u00E9=1\n", false), Make(40, false, false, 1344, 756), 1,
         "line 2: unknown key \"key?\""},
    };
    for (const PARSE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        SETTINGS got = SettingsDefaults();
        testing::internal::CaptureStderr();
        const int32_t skipped = SettingsParse(c.text.data(), c.text.size(), "settings.txt", got);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(skipped, c.skipped);
        EXPECT_TRUE(SettingsEqual(got, c.want)) << Describe(got);
        EXPECT_EQ(LineCount(errors), c.skipped) << errors;
        if (c.message) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
            EXPECT_NE(errors.find("settings.txt"), std::string::npos) << errors;
        }
        for (char ch : errors) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << "unprintable byte in " << errors;
    }
}

TEST(SettingsFile, WrittenTextReadsBackAsTheSameSettings) {
    for (const SETTINGS& s : {SettingsDefaults(), Make(0, true, true, 320, 180), Make(90, false, true, 16384, 16384)}) {
        char text[SETTINGS_TEXT_MAX];
        const size_t length = SettingsFormat(s, text);
        ASSERT_EQ(length, std::strlen(text));
        SETTINGS back = Make(5, false, false, 999, 999);
        testing::internal::CaptureStderr();
        EXPECT_EQ(SettingsParse(text, length, "settings.txt", back), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(SettingsEqual(back, s)) << text;
    }
}

// ---- The file itself.
class SettingsFiles : public ::testing::Test {
protected:
    ScratchFolder scratch{"velmora_settings"};
    void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
    // Folders the test made read-only must be writable again for the clean-up.
    void TearDown() override { ASSERT_TRUE(PathMakeWritable(scratch.path)); }
    std::string At(const char* name) const { return scratch.File(name); }
};

// Nothing there, something that is not a file, or far too much: the game goes on with what it had,
// and a pipe of that name does not hang it. Windows keeps no pipe in a folder: there the device NUL,
// which every folder names, takes its place.
TEST_F(SettingsFiles, ReadingAnythingButASmallFileKeepsWhatWasThere) {
    ASSERT_EQ(mkdir(At("folder").c_str(), 0755), 0);
#ifndef _WIN32
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0644), 0);
#endif
    FileWriteAll(At("huge"), "volume=10\n" + std::string(SETTINGS_FILE_MAX, '#'));
    struct READ_CASE {
        const char* name;
        PLATFORM_FILE_RESULT result;
    } cases[] = {{"missing", PLATFORM_FILE_MISSING},
                 {"folder", PLATFORM_FILE_NOT_REGULAR},
#ifdef _WIN32
                 {"NUL", PLATFORM_FILE_NOT_REGULAR},
#else
                 {"pipe", PLATFORM_FILE_NOT_REGULAR},
#endif
                 {"huge", PLATFORM_FILE_TOO_LARGE}};
    for (const READ_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        SETTINGS s = Make(55, true, false, 800, 450);
        EXPECT_EQ(SettingsReadFile(At(c.name).c_str(), s), c.result);
        EXPECT_TRUE(SettingsEqual(s, Make(55, true, false, 800, 450)));
    }
    // A broken file still counts as read: its good lines are taken.
    FileWriteAll(At("broken"), "volume=35\n\x7f\x7f\nmute=yes\n");
    SETTINGS s = SettingsDefaults();
    testing::internal::CaptureStderr();
    EXPECT_EQ(SettingsReadFile(At("broken").c_str(), s), PLATFORM_FILE_OK);
    EXPECT_EQ(LineCount(testing::internal::GetCapturedStderr()), 2);
    EXPECT_EQ(s.volume, 35);
    EXPECT_FALSE(s.mute);
}

constexpr uint32_t KEY_VOLUME = 1, KEY_MUTE = 2, KEY_FULLSCREEN = 4, KEY_WIDTH = 8;

// Only the values of the keys asked for change; the player's comments, unknown keys, blanks, mark and
// line ends stay as they were, and a key the file lacks is added in its line ends.
TEST_F(SettingsFiles, WriteChangesOnlyTheValuesOfTheKeysAskedFor) {
    const SETTINGS s = Make(30, true, false, 1280, 720);
    struct WRITE_CASE {
        const char* name;
        std::string before;  // empty: no file
        uint32_t keys;
        std::string after;
    } cases[] = {
        {"a new file", "", SETTINGS_KEYS_ALL, Describe(s)},
        {"a new file, one key", "", KEY_MUTE, Describe(s).substr(0, Describe(s).find('\n') + 1) + "mute=1\n"},
        {"comments, unknown keys, blanks and CR LF", "# my note\r\nfuture_key=7\r\n  volume = 50 \r\nmute=0\r\n",
         KEY_VOLUME | KEY_MUTE, "# my note\r\nfuture_key=7\r\n  volume = 30 \r\nmute=1\r\n"},
        {"a key the file lacks, no last line end", "# mine\nvolume=50", KEY_FULLSCREEN | KEY_WIDTH,
         "# mine\nvolume=50\nfullscreen=0\nwindow_width=1280\n"},
        {"CR line ends", "volume=50\rfuture_key=1\r", KEY_VOLUME | KEY_MUTE, "volume=30\rfuture_key=1\rmute=1\r"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBFvolume=50\n", KEY_VOLUME, "\xEF\xBB\xBFvolume=30\n"},
        {"UTF-16", Utf16(u"# \u30E1\u30E2\r\nvolume=50\r\n", true), KEY_VOLUME | KEY_MUTE,
         Utf16(u"# \u30E1\u30E2\r\nvolume=30\r\nmute=1\r\n", true)},
        {"UTF-16 with an odd last byte", Utf16(u"volume=50\n", false) + "\x01", KEY_VOLUME,
         Utf16(u"volume=30\n", false) + "\x01"},
        {"the last of two lines, a bad value included", "volume=10\nvolume=loud\n", KEY_VOLUME, "volume=10\nvolume=30\n"},
        {"unasked keys keep their values", "volume=50\nmute=0\nwindow_width=999\n", KEY_MUTE,
         "volume=50\nmute=1\nwindow_width=999\n"},
        {"binary bytes", std::string("\x01\xff\0x\nmute=0\n", 12), KEY_MUTE, std::string("\x01\xff\0x\nmute=1\n", 12)},
    };
    for (const WRITE_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(At("settings.txt").c_str());
        if (!c.before.empty()) FileWriteAll(At("settings.txt"), c.before);
        testing::internal::CaptureStderr();
        ASSERT_EQ(SettingsWriteFile(At("settings.txt").c_str(), s, c.keys), PLATFORM_FILE_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the file's lines were reported at start-up";
        EXPECT_EQ(FileReadAll(At("settings.txt")), c.after);
    }
    for (const std::string& name : FolderEntries(scratch.path))
        EXPECT_EQ(name.find("tmp"), std::string::npos) << "a temporary was left: " << name;
}

TEST_F(SettingsFiles, WriteFollowsALinkAndLeavesAReadOnlyFileAlone) {
    const SETTINGS s = Make(30, true, false, 1280, 720);
    // Through a link: the target takes the settings and the link stays a link.
    ASSERT_EQ(mkdir(At("real").c_str(), 0755), 0);
    FileWriteAll(At("real/mine.txt"), "volume=1\n");
#ifdef _WIN32
    // Wine makes no symbolic links: there this part is left out.
    const bool linked = symlink("real/mine.txt", At("linked.txt").c_str()) == 0;
#else
    ASSERT_EQ(symlink("real/mine.txt", At("linked.txt").c_str()), 0);
    const bool linked = true;
#endif
    if (linked) {
        ASSERT_EQ(SettingsWriteFile(At("linked.txt").c_str(), s, KEY_VOLUME), PLATFORM_FILE_OK);
        struct stat link;
        ASSERT_EQ(lstat(At("linked.txt").c_str(), &link), 0);
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        EXPECT_EQ(FileReadAll(At("real/mine.txt")), "volume=30\n");
    }

    // Read-only: the player's choice stands, the run's settings are not kept.
    FileWriteAll(At("locked.txt"), "volume=1\n");
    ASSERT_EQ(chmod(At("locked.txt").c_str(), 0444), 0);
    EXPECT_EQ(SettingsWriteFile(At("locked.txt").c_str(), s), PLATFORM_FILE_READ_ONLY);
    EXPECT_EQ(FileReadAll(At("locked.txt")), "volume=1\n");
}

// The window opens as the file says, and the file takes the window as the player left it.
TEST_F(SettingsFiles, WindowPlacementComesFromTheFileAndGoesBackToIt) {
    ASSERT_TRUE(scratch.Enter());
    const PLATFORM_WINDOW_PLACEMENT before = platform_window_placement;
    FileWriteAll(At("settings.txt"), "fullscreen=1\nwindow_width=1280\nwindow_height=720\nvolume=100\n");
    SettingsLoad();
    EXPECT_TRUE(platform_window_placement.fullscreen);
    EXPECT_EQ(platform_window_placement.width, 1280);
    EXPECT_EQ(platform_window_placement.height, 720);

    // Unchanged: the file is left as it was written by hand.
    SettingsSave();
    EXPECT_EQ(FileReadAll(At("settings.txt")), "fullscreen=1\nwindow_width=1280\nwindow_height=720\nvolume=100\n");

    // Back to a window, resized: both are kept (a size below the smallest window is raised to it).
    platform_window_placement.fullscreen = false;
    platform_window_placement.width = 1600;
    platform_window_placement.height = 100;
    SettingsSave();
    SETTINGS saved = SettingsDefaults();
    EXPECT_EQ(SettingsReadFile(At("settings.txt").c_str(), saved), PLATFORM_FILE_OK);
    EXPECT_TRUE(SettingsEqual(saved, Make(100, false, false, 1600, SETTINGS_WINDOW_MIN_HEIGHT))) << Describe(saved);
    PlatformWindowPlacementSet(before);
    ASSERT_TRUE(scratch.Leave());
}

// ---- The volume keys, as the frame's HUD update reads them in any scene.
class VolumeKeys : public ::testing::Test {
protected:
    void SetUp() override {
        run_options.headless = true;
        AudioInit();
        AudioMasterSet(AUDIO_MASTER_LEVEL_MAX, false);
        KeyboardClear();
        HudReset();
        volume_indicator = VOLUME_INDICATOR{};
        volume_indicator.slot = 7;
    }
    void TearDown() override {
        AudioMasterSet(AUDIO_MASTER_LEVEL_MAX, false);
        AudioShutdown();
        KeyboardClear();
        run_options.headless = false;
    }
    static void Key(int vk, bool down) { KeyboardProcessMessage(down ? WM_KEYDOWN : WM_KEYUP, vk, 0); }
    static void Tap(int vk) {
        Key(vk, true);
        Key(vk, false);
    }
};

TEST_F(VolumeKeys, StepsMuteAndTheirLimits) {
    struct STEP_CASE {
        std::vector<int> taps;  // keys tapped, one frame each
        int32_t level;
        bool muted;
    } cases[] = {
        {{VK_OEM_MINUS}, 90, false},
        {{VK_OEM_MINUS, VK_SUBTRACT, VK_OEM_MINUS}, 70, false},
        {{VK_OEM_PLUS}, 100, false},
        {{VK_OEM_MINUS, VK_OEM_MINUS, VK_ADD}, 90, false},
        {{'M'}, 100, true},
        {{'M', 'M'}, 100, false},
        {{'M', VK_OEM_MINUS}, 90, false},
        {{'M', VK_OEM_PLUS}, 100, false},
        {std::vector<int>(12, VK_OEM_MINUS), 0, false},
    };
    for (const STEP_CASE& c : cases) {
        AudioMasterSet(AUDIO_MASTER_LEVEL_MAX, false);
        for (int vk : c.taps) {
            Tap(vk);
            HudUpdate();
        }
        EXPECT_EQ(audio_master_level, c.level);
        EXPECT_EQ(audio_master_muted, c.muted);
    }
    // A level the file left between steps moves onto the grid.
    AudioMasterSet(35, false);
    Tap(VK_OEM_MINUS);
    HudUpdate();
    EXPECT_EQ(audio_master_level, 30);
    AudioMasterSet(35, false);
    Tap(VK_OEM_PLUS);
    HudUpdate();
    EXPECT_EQ(audio_master_level, 40);
}

// Holding - repeats with the keyboard's own repeat; holding M mutes once; a tap between two frames counts.
TEST_F(VolumeKeys, HeldKeysRepeatOnlyForTheLevel) {
    Key(VK_OEM_MINUS, true);
    HudUpdate();
    HudUpdate();
    EXPECT_EQ(audio_master_level, 90) << "a held key with no repeat steps once";
    Key(VK_OEM_MINUS, true);  // the repeat
    HudUpdate();
    EXPECT_EQ(audio_master_level, 80);
    Key(VK_OEM_MINUS, false);

    Key('M', true);
    for (int i = 0; i < 5; i++) {
        Key('M', true);
        HudUpdate();
    }
    EXPECT_TRUE(audio_master_muted);
    Key('M', false);
    HudUpdate();
    Tap('M');
    HudUpdate();
    EXPECT_FALSE(audio_master_muted);
}

// The panel comes with any volume key, whatever the scene, and goes two seconds later; muted, it
// shows the muted half of its picture and the level it will come back to.
TEST_F(VolumeKeys, IndicatorShowsForTwoSecondsInAnyScene) {
    auto panels = [] {
        RenderRecordStart();
        HudDraw();
        RenderRecordStop();
        std::vector<const RECORDED_SPRITE*> found;
        for (int32_t i = 0; i < RenderRecordedCount(); i++)
            if (RenderRecorded(i)->textureSlot == 7) found.push_back(RenderRecorded(i));
        return found;
    };
    EXPECT_TRUE(panels().empty());
    for (SCENE_ID scene : {SCENE_ID_TITLE, SCENE_ID_EDITOR, SCENE_ID_RESULT}) {
        SCOPED_TRACE(scene);
        current_scene = scene;
        Tap(VK_OEM_MINUS);
        HudUpdate();
        std::vector<const RECORDED_SPRITE*> p = panels();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_FLOAT_EQ(p[0]->uvOffset.y, 0.0f);
        EXPECT_FLOAT_EQ(p[0]->color.a, 1.0f);
        for (int i = 1; i < VOLUME_INDICATOR_FRAMES; i++) HudUpdate();
        ASSERT_EQ(panels().size(), 1u);
        EXPECT_LT(panels()[0]->color.a, 0.1f) << "fading out by the end";
        HudUpdate();
        EXPECT_TRUE(panels().empty());
    }
    Tap('M');
    HudUpdate();
    std::vector<const RECORDED_SPRITE*> p = panels();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_FLOAT_EQ(p[0]->uvOffset.y, 0.5f);
    current_scene = SCENE_ID_NONE;
}

// ---- The whole game: the level set with the keys is kept, and the next run starts with it.
class SettingsGame : public ::testing::Test {
protected:
    ScratchFolder scratch{"velmora_settings", true};

    // Runs 200 headless frames with the replay text; returns the exit status, stderr in errors.
    int Run(const std::string& replay, std::string* errors = nullptr) {
        FileWriteAll(scratch.File("keys.replay"), replay);
        const int status = scratch.Run("--headless --frames 200 --replay keys.replay --trace trace.txt");
        if (errors) *errors = FileReadAll(scratch.File("stderr.txt"));
        return status;
    }

    std::vector<std::string> MasterLines() const {
        std::vector<std::string> lines;
        std::ifstream trace(scratch.File("trace.txt"));
        for (std::string line; std::getline(trace, line);)
            if (line.find(" sound master ") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

// A replay plays recorded keys and a headless run is a test's: neither writes the player's file, so
// replaying one recording twice in one folder gives the same sound lines both times.
TEST_F(SettingsGame, ReplaysAndHeadlessRunsLeaveTheFileAsItIs) {
    const std::string keys = "20 key MINUS down\n21 key MINUS up\n30 key SUBTRACT down\n31 key SUBTRACT up\n"
                             "40 key M down\n41 key M up\n";
    ASSERT_EQ(Run(keys), 0);
    EXPECT_EQ(MasterLines(), (std::vector<std::string>{"20 sound master 90 0", "30 sound master 80 0",
                                                        "40 sound master 80 1"}));
    EXPECT_NE(access(scratch.File("settings.txt").c_str(), F_OK), 0) << "a replay made a settings file";

    // A headless run without a replay opens with the file's level, here muted at 80, and leaves the
    // file as it is.
    const std::string old = "# kept by hand\nvolume=80\nmute=1\n";
    FileWriteAll(scratch.File("settings.txt"), old);
    ASSERT_EQ(scratch.Run("--headless --frames 200 --trace trace.txt"), 0);
    EXPECT_EQ(MasterLines(), (std::vector<std::string>{"0 sound master 80 1"}));
    EXPECT_EQ(FileReadAll(scratch.File("settings.txt")), old);
    // A replay starts from the settings recorded with it, here none: the defaults, whatever the file
    // says, and the same twice over.
    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        ASSERT_EQ(Run(keys), 0);
        EXPECT_EQ(MasterLines(), (std::vector<std::string>{"20 sound master 90 0", "30 sound master 80 0",
                                                            "40 sound master 80 1"}));
        EXPECT_EQ(FileReadAll(scratch.File("settings.txt")), old);
    }
}

TEST_F(SettingsGame, BrokenFileNeverStopsTheGame) {
    FileWriteAll(scratch.File("settings.txt"), std::string("volume=loud\n\0\0\0\n", 16) + "window_width=1\nfullscreen=1\n");
    std::string errors;
    ASSERT_EQ(Run("# nothing pressed\n", &errors), 0);
    EXPECT_EQ(LineCount(errors), 3) << errors;
    EXPECT_TRUE(MasterLines().empty());
    ASSERT_EQ(std::remove(scratch.File("settings.txt").c_str()), 0);
    ASSERT_EQ(mkdir(scratch.File("settings.txt").c_str(), 0755), 0);
    ASSERT_EQ(Run("20 key M down\n21 key M up\n", &errors), 0);
    EXPECT_EQ(LineCount(errors), 1) << errors;
    EXPECT_NE(errors.find("settings.txt not read: "), std::string::npos) << errors;
    EXPECT_EQ(MasterLines(), (std::vector<std::string>{"20 sound master 100 1"}));
}

// The game's own exit, in this process: what SettingsLoad read, the level set, then SettingsSave.
class SettingsExit : public ::testing::Test {
protected:
    ScratchFolder scratch{"velmora_settings"};
    PLATFORM_WINDOW_PLACEMENT before = platform_window_placement;
    void SetUp() override { ASSERT_TRUE(scratch.Enter()); }
    void TearDown() override {
        AudioMasterSet(AUDIO_MASTER_LEVEL_MAX, false);
        PlatformWindowPlacementSet(before);
        ASSERT_TRUE(scratch.Leave());
    }
};

// Far too large, or not a file: read as nothing, and kept as it is when the run has settings to keep.
TEST_F(SettingsExit, AFileThatIsNotOursIsNeverReplaced) {
    const std::string huge = "volume=10\n" + std::string(SETTINGS_FILE_MAX, '#');
    FileWriteAll("settings.txt", huge);
    testing::internal::CaptureStderr();
    SettingsLoad();
    AudioMasterSet(50, true);
    SettingsSave();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LineCount(errors), 2) << "one line for the read, one for the save: " << errors;
    EXPECT_NE(errors.find("settings.txt not saved: "), std::string::npos) << errors;
    EXPECT_EQ(FileReadAll("settings.txt"), huge);
}

#ifndef _WIN32
// Runs body in a child process and returns its exit status (-1 when it did not exit); what it wrote
// to stderr goes through a pipe into errors (a file could fall under the limits the body sets).
template <typename BODY>
int InChild(BODY body, std::string& errors) {
    int out[2];
    if (pipe(out) != 0) return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 2);
        const int status = body();
        std::fflush(nullptr);
        _exit(status);
    }
    close(out[1]);
    errors.clear();
    char chunk[512];
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) errors.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two games started from one file, ending one after the other: each keeps the key it changed, and
// neither puts back the value the other one had read at its start.
TEST_F(SettingsExit, TwoGamesEndingKeepEachOthersChanges) {
    FileWriteAll("settings.txt", "# two games\nvolume=100\nmute=0\nfuture_key=7\n");
    int started[2], go[2];
    ASSERT_EQ(pipe(started), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t second = fork();
    if (second == 0) {
        // The second game: starts, waits while the first one plays and ends, then mutes and ends.
        SettingsLoad();
        char byte = 0;
        const bool ok = write(started[1], "s", 1) == 1 && read(go[0], &byte, 1) == 1;
        AudioMasterSet(audio_master_level, true);
        SettingsSave();
        _exit(ok ? 0 : 1);
    }
    ASSERT_GT(second, 0);
    char byte = 0;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    SettingsLoad();
    AudioMasterSet(60, false);
    SettingsSave();
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {started[0], started[1], go[0], go[1]}) close(fd);
    EXPECT_EQ(FileReadAll("settings.txt"), "# two games\nvolume=60\nmute=1\nfuture_key=7\n");
}

// A write that the system refuses (here a file size limit, as a full disk would) is reported with the
// system's reason, and the old file stays.
TEST_F(SettingsExit, AFailedWriteSaysWhatTheSystemSaid) {
    FileWriteAll("settings.txt", "volume=100\n");
    std::string errors;
    const int status = InChild(
        [] {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit tiny = {4, 4};
            if (setrlimit(RLIMIT_FSIZE, &tiny) != 0) return 3;
            SettingsLoad();
            AudioMasterSet(40, false);
            SettingsSave();
            return 0;
        },
        errors);
    ASSERT_EQ(status, 0);
    EXPECT_NE(errors.find("settings.txt not saved: cannot write the new file: File too large"), std::string::npos)
        << errors;
    EXPECT_EQ(FileReadAll("settings.txt"), "volume=100\n");
}
#endif

}  // namespace
