// End-to-end runs of the game binary, headless, in a scratch working directory.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/testSupport.h"

// Only the window-pixel reader below uses Xlib's types; its macro names would clash with the test
// framework's, so it comes last and they are dropped.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef True
#undef False
#undef Success

namespace {

// The first line of the trace that records a scene entry.
std::string FirstSceneLine(const std::string& trace) {
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(" scene ") != std::string::npos) return line;
    }
    return "";
}

class E2eTest : public ::testing::Test {
protected:
    ScratchFolder folder{"velmora_e2e", true};
    std::string dir = folder.path;

    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    // Runs the game in the scratch directory; returns its exit status, stderr goes to dir/stderr.txt.
    int Run(const std::string& args) { return folder.Run(args); }

    std::string Read(const std::string& name) { return FileReadAll(folder.File(name)); }

    // A run that draws through GL. Mesa, loaded at run time, keeps blocks it never frees, and a leak
    // report would replace the exit status under the sanitizers; the leaks are not the game's.
    int RunWithGL(const std::string& args) {
        const char* options = getenv("ASAN_OPTIONS");
        const std::string saved = options ? options : "";
        setenv("ASAN_OPTIONS", (saved.empty() ? "detect_leaks=0" : saved + ":detect_leaks=0").c_str(), 1);
        const int status = Run(args);
        if (options) setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else unsetenv("ASAN_OPTIONS");
        return status;
    }
};

TEST_F(E2eTest, TitleIsEnteredAtFrameNine) {
    ASSERT_EQ(Run("--headless --frames 40 --trace t.txt --state-out s.json"), 0) << Read("stderr.txt");
    EXPECT_EQ(FirstSceneLine(Read("t.txt")), "9 scene 0");
    std::string state = Read("s.json");
    EXPECT_NE(state.find("\"current_scene\": 0"), std::string::npos) << state;
    EXPECT_NE(state.find("\"frame_counter\": 40"), std::string::npos) << state;
    EXPECT_NE(state.find("\"input_mode\": true"), std::string::npos) << state;
}

TEST_F(E2eTest, EditorSwitchFadesIntoTheEditor) {
    ASSERT_EQ(Run("--headless --editor --frames 12 --trace t.txt"), 0) << Read("stderr.txt");
    EXPECT_EQ(FirstSceneLine(Read("t.txt")), "9 scene 3");
}

TEST_F(E2eTest, CloseRequestsAreAnsweredCancelAndTheGameRunsOn) {
    std::string replay = std::string(VELMORA_SOURCE_DIR) + "/tests/e2e/spine_close_cancel.replay";
    ASSERT_EQ(Run("--headless --frames 40 --replay '" + replay + "' --trace t.txt --state-out s.json"), 0)
        << Read("stderr.txt");
    std::string trace = Read("t.txt");
    EXPECT_NE(trace.find("15 msgbox \"確認\" \"終了しますか？\" cancel\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("25 msgbox \"確認\" \"終了しますか？\" cancel\n"), std::string::npos) << trace;
    EXPECT_NE(Read("s.json").find("\"frame_counter\": 40"), std::string::npos);
}

struct BAD_RUN_CASE {
    const char* name;
    std::string replay;  // written to bad.replay when not empty
    const char* args;
    const char* message;  // part of the one line on stderr
};

const BAD_RUN_CASE bad_run_cases[] = {
    {"unknown option", "", "--headless --frames 5 --fast", "unknown option --fast"},
    {"headless without frames", "", "--headless", "--frames"},
    {"frames not a number", "", "--headless --frames ten", "ten"},
    {"seed out of range", "", "--headless --frames 1 --seed 4294967296", "--seed"},
    {"screenshot without file", "", "--headless --frames 1 --screenshot 5:", "--screenshot"},
    {"missing replay", "", "--headless --frames 5 --replay none.replay", "none.replay"},
    {"unknown key", "0 key A down\n# fine so far\n3 key FOO down\n", "--headless --frames 5 --replay bad.replay",
     "bad.replay:3:"},
    {"frames going down", "5 close\n4 close\n", "--headless --frames 5 --replay bad.replay", "bad.replay:2:"},
    {"stick out of range", "1 pad stick 0 40000\n", "--headless --frames 5 --replay bad.replay", "bad.replay:1:"},
    {"extra words", "1 close now\n", "--headless --frames 5 --replay bad.replay", "bad.replay:1:"},
    // Text after a NUL byte would be read as nothing; the line is refused instead.
    {"NUL byte", std::string("0 key A down\n1 close\0 ignored?\n", 31), "--headless --frames 5 --replay bad.replay",
     "bad.replay:2:"},
    {"unknown answer", "0 key A down\n3 msgbox maybe\n", "--headless --frames 5 --replay bad.replay", "bad.replay:2:"},
    {"bad name escape", "3 editor add A%Z1\n", "--headless --frames 5 --replay bad.replay",
     "bad.replay:1: bad replay line: editor add needs a map name"},
    {"settings twice", "0 settings volume 90 mute 0\n0 settings volume 80 mute 0\n",
     "--headless --frames 5 --replay bad.replay", "bad.replay:2: bad replay line: settings given twice"},
    {"settings after the start", "0 key A down\n3 settings volume 90 mute 0\n", "--headless --frames 5 --replay bad.replay",
     "bad.replay:2: bad replay line: settings belong to frame 0"},
};

TEST_F(E2eTest, BadOptionsAndReplayLinesExitWithStatusTwo) {
    for (const BAD_RUN_CASE& c : bad_run_cases) {
        if (!c.replay.empty()) FileWriteAll(dir + "/bad.replay", c.replay);
        EXPECT_EQ(Run(c.args), 2) << c.name;
        std::string error = Read("stderr.txt");
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), error.size() - 1) << c.name << ": one line expected: " << error;
    }
}

TEST_F(E2eTest, ReplayedInputIsRecordedWithItsFrames) {
    FileWriteAll(dir + "/in.replay",
              "2 key LSHIFT down\n3 mouse move 100 -20\n3 mouse right down\n4 wheel -120\n"
              "5 pad connect\n5 pad button START down\n6 pad stick -9000 12000\n7 focus lost\n8 focus gained\n");
    ASSERT_EQ(Run("--headless --frames 10 --replay in.replay --record out.replay"), 0) << Read("stderr.txt");
    std::string recorded = Read("out.replay");
    for (const char* line : {"2 key LSHIFT down\n", "3 mouse move 100 -20\n", "3 mouse right down\n", "4 wheel -120\n",
                             "5 pad button START down\n", "6 pad stick -9000 12000\n", "7 focus lost\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << "in:\n" << recorded;
    }
    // The recording is itself a valid replay.
    EXPECT_EQ(Run("--headless --frames 10 --replay out.replay"), 0) << Read("stderr.txt");
}

// ---- The game in a window (or without one), run as a process of its own so that signals can be sent.
struct GAME_PROCESS {
    pid_t pid = -1;
    bool windowed = true;

    // Starts the game in dir with the variables of unset removed from its environment.
    void Start(const std::string& dir, const std::vector<std::string>& args, const std::vector<const char*>& unset) {
        pid = fork();
        if (pid != 0) return;
        if (chdir(dir.c_str()) != 0) _exit(127);
        for (const char* name : unset) unsetenv(name);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // In a sanitizer build the X and GL drivers, unloaded by the time the leak check runs, leave
        // allocations it cannot name and would turn the exit status into 1; the game's own leaks are
        // checked by the headless runs.
        if (windowed && std::getenv("ASAN_OPTIONS")) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!freopen("stdout.txt", "w", stdout) || !freopen("stderr.txt", "w", stderr)) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VELMORA_EXE));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELMORA_EXE, argv.data());
        _exit(127);
    }

    // The exit status (128 + n for a death by signal n), or -1 if it is still running after timeoutMs.
    int Wait(int timeoutMs) {
        for (int waited = 0; waited <= timeoutMs; waited += 20) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    ~GAME_PROCESS() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool HaveDisplayTools() {
    const char* display = std::getenv("DISPLAY");
    return display && display[0] &&
           std::system("command -v xwininfo >/dev/null && command -v xprop >/dev/null && "
                       "command -v xdotool >/dev/null") == 0;
}

// The line of `xwininfo -root -tree` for the first top-level window whose line holds `text`, polled
// until it shows up (or timeoutMs passes). Names are read in UTF-8 whatever the test's locale.
std::string WindowLine(const std::string& text, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        std::istringstream lines(Output("LANG=C.UTF-8 xwininfo -root -tree 2>/dev/null"));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find(text) != std::string::npos && line.find("0x") != std::string::npos) return line;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

std::string WindowId(const std::string& line) {
    const size_t start = line.find("0x");
    if (start == std::string::npos) return "";
    return line.substr(start, line.find(' ', start) - start);
}

// Pixels of a window as the X server holds them; libX11 is opened here, as SDL opens it.
struct WINDOW_PIXELS {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

bool WindowPixelsRead(const std::string& id, WINDOW_PIXELS* out) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) return false;
    auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    auto attributes = reinterpret_cast<Status (*)(Display*, Window, XWindowAttributes*)>(
        dlsym(x11, "XGetWindowAttributes"));
    auto image = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        dlsym(x11, "XGetImage"));
    bool ok = false;
    Display* display = open && close && attributes && image ? open(nullptr) : nullptr;
    if (display) {
        const Window window = std::stoul(id, nullptr, 16);
        XWindowAttributes a = {};
        XImage* picture = nullptr;
        if (attributes(display, window, &a) && (picture = image(display, window, 0, 0, a.width, a.height, AllPlanes,
                                                                 ZPixmap)) != nullptr) {
            out->width = a.width;
            out->height = a.height;
            out->rgb.resize(static_cast<size_t>(a.width) * a.height);
            for (int y = 0; y < a.height; y++) {
                for (int x = 0; x < a.width; x++) out->rgb[static_cast<size_t>(y) * a.width + x] = XGetPixel(picture, x, y);
            }
            XDestroyImage(picture);
            ok = true;
        }
        close(display);
    }
    dlclose(x11);
    return ok;
}

TEST_F(E2eTest, NoDisplayWithoutHeadlessSaysSoInOneLineAndFails) {
    GAME_PROCESS game;
    game.Start(dir, {"--frames", "30"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    const int status = game.Wait(20000);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "the game kept running without a display";
    const std::string error = Read("stderr.txt");
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line expected: " << error;
}

// Without a GL library the window cannot be made: the Retry/Cancel box keeps its sentence and adds
// the system's reason in English, so a player without a terminal learns what is missing.
TEST_F(E2eTest, AWindowThatCannotBeMadeSaysWhyInItsBox) {
    if (!HaveDisplayTools()) GTEST_SKIP() << "no X display or no xwininfo/xprop/xdotool";
    setenv("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1", 1);
    GAME_PROCESS game;
    game.Start(dir, {"--frames", "100000", "--trace", "t.txt"}, {});
    unsetenv("SDL_OPENGL_LIBRARY");
    const std::string box = WindowLine("\"kakunin\"", 60000);
    ASSERT_FALSE(box.empty()) << "no window-creation box; " << Read("stderr.txt");
    // A terminal signal answers the box as its Cancel would; Cancel ends the game.
    kill(game.pid, SIGTERM);
    game.Wait(10000);
    EXPECT_NE(Read("t.txt").find("0 msgbox \"kakunin\" \"ウィンドウを作成できませんでした。\\n\\n"
                                 "cannot create the game window: Failed loading /nonexistent/libGL.so.1"),
              std::string::npos)
        << Read("t.txt");
    EXPECT_NE(Read("stderr.txt").find("cannot create the game window: Failed loading"), std::string::npos)
        << Read("stderr.txt");
}

// SIGTERM and SIGINT end a run as a confirmed close does: the state is written, the files closed.
TEST_F(E2eTest, TerminalSignalsEndAHeadlessRunCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        GAME_PROCESS game;
        game.windowed = false;
        std::remove((dir + "/s.json").c_str());
        std::remove((dir + "/t.txt").c_str());
        game.Start(dir, {"--headless", "--frames", "2000000000", "--trace", "t.txt", "--state-out", "s.json"}, {});
        // Once the title has been entered the loop is running; the signal comes somewhere after that.
        for (int i = 0; i < 600 && Read("t.txt").find(" scene 0\n") == std::string::npos; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(game.pid, sig);
        EXPECT_EQ(game.Wait(10000), 128 + sig) << strsignal(sig);
        EXPECT_NE(Read("s.json").find("\"frame_counter\""), std::string::npos) << strsignal(sig);
        EXPECT_NE(Read("t.txt").find(" scene 0\n"), std::string::npos) << strsignal(sig);
    }
}

// The quit question with LANG and LC_ALL unset: the box shows its Japanese text, and a terminal
// signal takes the box down and ends the game cleanly instead of leaving it waiting for a click.
TEST_F(E2eTest, QuitBoxShowsItsTextWithoutALocaleAndASignalEndsTheGame) {
    if (!HaveDisplayTools()) GTEST_SKIP() << "no X display or no xwininfo/xprop/xdotool";
    FileWriteAll(dir + "/close.replay", "20 close\n");
    for (int sig : {SIGTERM, SIGINT}) {
        GAME_PROCESS game;
        game.Start(dir, {"--replay", "close.replay", "--frames", "100000", "--trace", "t.txt", "--state-out", "s.json"},
                   {"LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE"});
        const std::string box = WindowLine("\"確認\"", 60000);
        ASSERT_FALSE(box.empty()) << "no quit box; " << Read("stderr.txt");
        if (sig == SIGTERM) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            WINDOW_PIXELS pixels;
            ASSERT_TRUE(WindowPixelsRead(WindowId(box), &pixels));
            // The question is drawn in the band above the buttons; a box without its font has none.
            const uint32_t background = pixels.At(2, 2);
            int ink = 0;
            for (int y = 0; y < pixels.height * 2 / 5; y++) {
                for (int x = 0; x < pixels.width; x++) ink += pixels.At(x, y) != background ? 1 : 0;
            }
            EXPECT_GT(ink, 40) << "the question is blank (" << pixels.width << " x " << pixels.height << ")";
        }
        kill(game.pid, sig);
        EXPECT_EQ(game.Wait(10000), 128 + sig) << strsignal(sig) << ": " << Read("stderr.txt");
        EXPECT_TRUE(WindowLine("\"確認\"", 0).empty()) << "the box outlived the game";
        EXPECT_NE(Read("t.txt").find("20 msgbox \"確認\" \"終了しますか？\" cancel\n"), std::string::npos)
            << Read("t.txt");
        EXPECT_NE(Read("s.json").find("\"frame_counter\": 20"), std::string::npos) << Read("s.json");
        EXPECT_EQ(Read("stderr.txt").find("確認"), std::string::npos) << Read("stderr.txt");
    }
}

// The control window has no caption, is owned by the game window, and stays above it when the game
// window is raised and clicked.
TEST_F(E2eTest, EditorControlWindowIsCaptionlessAndStaysAboveTheGameWindow) {
    if (!HaveDisplayTools()) GTEST_SKIP() << "no X display or no xwininfo/xprop/xdotool";
    GAME_PROCESS game;
    game.Start(dir, {"--editor", "--frames", "100000"}, {});
    const std::string gameId = WindowId(WindowLine("\"DirectX Velmora\"", 60000));
    ASSERT_FALSE(gameId.empty()) << Read("stderr.txt");
    std::string editorLine;
    for (int i = 0; i < 600 && editorLine.empty(); i++) {
        const std::string line = WindowLine("540x640+", 100);
        if (!line.empty() && Output("xwininfo -id " + WindowId(line)).find("IsViewable") != std::string::npos)
            editorLine = line;
    }
    ASSERT_FALSE(editorLine.empty()) << "the control window was not shown";
    const std::string editorId = WindowId(editorLine);
    EXPECT_EQ(editorLine.find("GameWindow_Edit"), std::string::npos) << editorLine;
    const std::string names = Output("LANG=C.UTF-8 xprop -id " + editorId + " WM_NAME _NET_WM_NAME");
    EXPECT_EQ(names.find("GameWindow_Edit"), std::string::npos) << names;
    const std::string owner = Output("xprop -id " + editorId + " WM_TRANSIENT_FOR");
    EXPECT_NE(owner.find(gameId), std::string::npos)
        << owner << " (game window " << gameId << ")";

    // Stacking, top first: the line of the control window comes before the game window's.
    auto editorOnTop = [&]() {
        const std::string tree = Output("xwininfo -root -tree");
        return tree.find(editorId + " ") < tree.find(gameId + " ");
    };
    ASSERT_EQ(std::system(("xdotool windowraise " + gameId).c_str()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_FALSE(editorOnTop()) << "raising the game window did not cover the control window";
    ASSERT_EQ(std::system(("xdotool mousemove --window " + gameId + " 700 400 click 1").c_str()), 0);
    bool onTop = false;
    for (int i = 0; i < 30 && !onTop; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        onTop = editorOnTop();
    }
    EXPECT_TRUE(onTop) << Output("xwininfo -root -tree");
    kill(game.pid, SIGTERM);
    EXPECT_EQ(game.Wait(10000), 128 + SIGTERM);
}

// The window on a screen too small for 1344 x 756 takes the largest 16:9 area that fits, centred;
// resized, the picture is letterboxed and the pointer still maps onto the game's client space.
TEST_F(E2eTest, WindowFitsA1280x1024ScreenAndFollowsResizing) {
    if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null && "
                    "command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "no Xvfb, xwininfo or xdotool";
    FileWriteAll(dir + "/fit.sh",
              "[ -n \"$ASAN_OPTIONS\" ] && export ASAN_OPTIONS=detect_leaks=0\n"
              "SDL_AUDIODRIVER=dummy '" VELMORA_EXE "' --frames 100000 --record rec.txt --trace t.txt "
              ">stdout.txt 2>stderr.txt &\n"
              "pid=$!\n"
              "for i in $(seq 1 600); do grep -q ' scene 0' t.txt.tmp-* 2>/dev/null && break; sleep 0.1; done\n"
              "line=$(xwininfo -root -tree | grep '\"DirectX Velmora\"')\n"
              "win=$(echo $line | awk '{print $1}')\n"
              "sleep 0.5; xwininfo -id $win >opened.txt\n"
              "xdotool windowsize $win 1000 378; sleep 0.7; xwininfo -id $win >resized.txt\n"
              "xdotool mousemove --window $win 500 189; sleep 0.3; xdotool mousemove --window $win 164 0; sleep 0.5\n"
              "kill -TERM $pid; wait $pid; echo $? >status.txt\n");
    const std::string command = "cd '" + dir + "' && sh '" VELMORA_SOURCE_DIR "/tests/e2e/ownDisplay.sh' 1280x1024 sh fit.sh";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto field = [](const std::string& info, const std::string& name) {
        const size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    };
    const std::string opened = Read("opened.txt");
    EXPECT_EQ(field(opened, "Width:"), 1280) << opened;
    EXPECT_EQ(field(opened, "Height:"), 720) << opened;
    EXPECT_EQ(field(opened, "Absolute upper-left X:"), 0) << opened;
    EXPECT_EQ(field(opened, "Absolute upper-left Y:"), 152) << opened;
    const std::string resized = Read("resized.txt");
    EXPECT_EQ(field(resized, "Width:"), 1000) << resized;
    EXPECT_EQ(Read("status.txt"), "143\n") << Read("stderr.txt");
    // 1000 x 378 shows the game 672 x 378 wide from x 164: the middle is the middle of the client space.
    const std::string recorded = Read("rec.txt");
    EXPECT_NE(recorded.find(" mouse move 672 378\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" mouse move 0 0\n"), std::string::npos) << recorded;
}

TEST(WindowFitTest, KeepsTheSizeThatFitsElseTheLargest16By9AreaCentred) {
    struct {
        const char* name;
        PLATFORM_RECT usable;
        PLATFORM_FRAME frame;
        int32_t wantWidth, wantHeight;
        PLATFORM_RECT client;
    } cases[] = {
        {"full HD with a title bar", {0, 0, 1920, 1050}, {1, 30, 1, 1}, 0, 0, {288, 161, 1344, 756}},
        {"1280 x 1024, no frame", {0, 0, 1280, 1024}, {}, 0, 0, {0, 152, 1280, 720}},
        {"1366 x 768 with a panel and a title bar", {0, 32, 1366, 736}, {0, 30, 0, 0}, 0, 0, {59, 64, 1248, 702}},
        {"1366 x 768, a taller panel", {0, 40, 1366, 728}, {2, 28, 2, 2}, 0, 0, {67, 70, 1232, 693}},
        {"a remembered size that fits", {0, 0, 1920, 1080}, {}, 1600, 900, {160, 90, 1600, 900}},
        {"a remembered size that no longer fits", {0, 0, 1280, 800}, {}, 1920, 1080, {0, 40, 1280, 720}},
        {"a second screen to the right", {1920, 0, 1280, 1024}, {}, 0, 0, {1920, 152, 1280, 720}},
        {"a screen smaller than the least size", {0, 0, 200, 100}, {}, 0, 0, {0, 0, 320, 180}},
    };
    for (const auto& c : cases) {
        const PLATFORM_RECT r = PlatformWindowFit(c.usable, c.frame, c.wantWidth, c.wantHeight);
        EXPECT_EQ(r.x, c.client.x) << c.name;
        EXPECT_EQ(r.y, c.client.y) << c.name;
        EXPECT_EQ(r.width, c.client.width) << c.name;
        EXPECT_EQ(r.height, c.client.height) << c.name;
    }
}

// A replay plays at the volume and mute recorded with it, or at the defaults when the recording does
// not say, whatever settings.txt the folder holds or earlier runs left there; a recording starts
// with what its run started with.
TEST_F(E2eTest, AReplayStartsFromItsRecordedSettingsNotTheFolders) {
    FileWriteAll(dir + "/down.replay", "20 key MINUS down\n22 key MINUS up\n");
    const std::string replay = "--headless --frames 40 --replay down.replay --trace t.txt";
    ASSERT_EQ(Run(replay), 0) << Read("stderr.txt");
    const std::string first = Read("t.txt");
    EXPECT_NE(first.find("20 sound master 90 0\n"), std::string::npos) << first;
    for (int again = 0; again < 3; again++) {
        ASSERT_EQ(Run(replay), 0) << Read("stderr.txt");
        EXPECT_EQ(Read("t.txt"), first) << "run " << again + 2 << " in the same folder";
    }
    FileWriteAll(dir + "/settings.txt", "volume=30\nmute=1\n");
    ASSERT_EQ(Run(replay), 0) << Read("stderr.txt");
    EXPECT_EQ(Read("t.txt"), first) << "with an old settings.txt";

    // A run that reads the file records what it read, before anything else; its replay starts
    // there in a folder whose file says otherwise.
    FileWriteAll(dir + "/settings.txt", "volume=30\nmute=1\n");
    ASSERT_EQ(Run("--headless --frames 5 --record rec.replay --trace t.txt"), 0) << Read("stderr.txt");
    const std::string recorded = Read("rec.replay");
    EXPECT_EQ(recorded.find("# velmora input recording\n0 settings volume 30 mute 1\n"), 0u) << recorded;
    FileWriteAll(dir + "/settings.txt", "volume=80\nmute=0\n");
    ASSERT_EQ(Run("--headless --frames 5 --replay rec.replay --trace again.txt"), 0) << Read("stderr.txt");
    EXPECT_EQ(Read("again.txt"), Read("t.txt"));
    EXPECT_NE(Read("again.txt").find("0 sound master 30 1\n"), std::string::npos) << Read("again.txt");
}

// The box answers of a recording: the first close is cancelled and the second confirmed, so the
// run ends on the frame of the second, and a recording of the run ends there too.
TEST_F(E2eTest, RecordedBoxAnswersEndTheReplayOnTheSameFrame) {
    FileWriteAll(dir + "/in.replay",
              "15 close\n15 msgbox cancel\n25 key ESCAPE down\n25 msgbox ok\n26 key ESCAPE up\n");
    ASSERT_EQ(Run("--headless --frames 100 --replay in.replay --record out.replay --trace t.txt --state-out s.json"), 0)
        << Read("stderr.txt");
    std::string trace = Read("t.txt");
    EXPECT_NE(trace.find("15 msgbox \"確認\" \"終了しますか？\" cancel\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("25 msgbox \"確認\" \"終了しますか？\" ok\n"), std::string::npos) << trace;
    EXPECT_NE(Read("s.json").find("\"frame_counter\": 25,"), std::string::npos) << Read("s.json");
    std::string recorded = Read("out.replay");
    EXPECT_NE(recorded.find("15 close\n15 msgbox cancel\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("25 key ESCAPE down\n25 msgbox ok\n"), std::string::npos) << recorded;

    ASSERT_EQ(Run("--headless --frames 100 --replay out.replay --state-out again.json"), 0) << Read("stderr.txt");
    EXPECT_EQ(Read("again.json"), Read("s.json"));
}

// An answer recorded for a box that does not come up in its frame is not handed to a later box.
TEST_F(E2eTest, AnAnswerWhoseBoxDidNotComeIsDropped) {
    FileWriteAll(dir + "/in.replay", "10 msgbox ok\n15 close\n");
    ASSERT_EQ(Run("--headless --frames 40 --replay in.replay --trace t.txt --state-out s.json"), 0)
        << Read("stderr.txt");
    EXPECT_NE(Read("t.txt").find("15 msgbox \"確認\" \"終了しますか？\" cancel\n"), std::string::npos);
    EXPECT_NE(Read("s.json").find("\"frame_counter\": 40,"), std::string::npos);
}

// Without --seed a game's blocks come from the clock; the recording keeps the seed, so its replay
// deals the same blocks, unless --seed overrides it.
TEST_F(E2eTest, TheRecordedSeedDealsTheSameBlocks) {
    FileWriteAll(dir + "/in.replay", "30 mouse right down\n31 mouse right up\n");
    ASSERT_EQ(Run("--headless --frames 600 --replay in.replay --record rec.replay --state-out first.json"), 0)
        << Read("stderr.txt");
    std::string recorded = Read("rec.replay");
    size_t seedAt = recorded.find(" seed ");
    ASSERT_NE(seedAt, std::string::npos) << recorded;
    std::string first = Read("first.json");
    bool dropped = false;
    for (const char* block : {"\"type\":5,", "\"type\":6,", "\"type\":7,", "\"type\":8,", "\"type\":9,"})
        dropped = dropped || first.find(block) != std::string::npos;
    ASSERT_TRUE(dropped) << "no block dropped yet: " << first;

    ASSERT_EQ(Run("--headless --frames 600 --replay rec.replay --state-out second.json"), 0) << Read("stderr.txt");
    EXPECT_EQ(Read("second.json"), first);

    ASSERT_EQ(Run("--headless --frames 600 --replay rec.replay --seed 12345 --record seeded.replay"), 0)
        << Read("stderr.txt");
    EXPECT_NE(Read("seeded.replay").find(" seed 12345\n"), std::string::npos) << Read("seeded.replay");
}

// An editor session replayed: the control-window choices, the painting and the save write the same
// map sources as the session that was recorded, and they differ from the unedited ones.
TEST_F(E2eTest, AReplayedEditorSessionWritesTheSameMapSources) {
    const std::string source = VELMORA_SOURCE_DIR;
    const std::string script = source + "/tests/e2e/editor_paint_save.replay";
    auto prepare = [&](const std::string& folder) {
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "/data' && cp '" + source + "/data/'gameMap_dataFile.* '" +
                               folder + "/data/'").c_str()),
                  0);
    };
    prepare(dir);
    ASSERT_EQ(Run("--headless --editor --frames 60 --replay '" + script + "' --record rec.replay --trace t.txt"), 0)
        << Read("stderr.txt");
    EXPECT_NE(Read("t.txt").find("40 save\n"), std::string::npos) << Read("t.txt");
    const std::string header = Read("data/gameMap_dataFile.h");
    const std::string code = Read("data/gameMap_dataFile.cpp");
    EXPECT_NE(header, FileReadAll(source + "/data/gameMap_dataFile.h"));
    EXPECT_NE(code, FileReadAll(source + "/data/gameMap_dataFile.cpp"));
    EXPECT_NE(header.find("\tGAME_MAP_DATA_ID_SECOND_WELL,\r\n"), std::string::npos) << header;
    // Three cells painted in the new map, one more in the well.
    size_t cells = 0;
    for (size_t at = code.find("(int)BLOCK_TYPE_03;"); at != std::string::npos; at = code.find("(int)BLOCK_TYPE_03;", at + 1))
        cells += 1;
    EXPECT_EQ(cells, 3u);
    EXPECT_NE(code.find("(int)BLOCK_TYPE_GENERAL_1;"), std::string::npos);
    std::string recorded = Read("rec.replay");
    for (const char* line : {"12 editor add SECOND_WELL\n12 msgbox ok\n", "13 editor map 1\n", "14 editor block 3\n",
                             "28 editor block 11\n", "40 msgbox ok\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << "in:\n" << recorded;
    }

    // The recording, replayed in a fresh folder, writes the very same files.
    ScratchFolder again("velmora_e2e_again", true);
    prepare(again.path);
    ASSERT_EQ(again.Run("--headless --editor --frames 60 --replay '" + dir + "/rec.replay'"), 0)
        << FileReadAll(again.File("stderr.txt"));
    EXPECT_EQ(FileReadAll(again.File("data/gameMap_dataFile.h")), header);
    EXPECT_EQ(FileReadAll(again.File("data/gameMap_dataFile.cpp")), code);
}

// The game's own rom/ as a tree of links, so single files can be swapped for things that are no file.
void RomTreeOfLinks(const std::string& dir) {
    ASSERT_EQ(std::system(("rm -f '" + dir + "/rom' && cp -rs '" VELMORA_SOURCE_DIR "/rom' '" + dir + "/rom'").c_str()),
              0);
}

// A pipe, an endless device or a folder in place of rom files: each is a failed load with its usual
// message and fallback, and start-up goes on instead of waiting for ever.
TEST_F(E2eTest, RomFilesThatWouldBlockAreFailedLoads) {
    RomTreeOfLinks(dir);
    ASSERT_EQ(unlink((dir + "/rom/SE/dosun.wav").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/rom/SE/dosun.wav").c_str(), 0600), 0);
    ASSERT_EQ(unlink((dir + "/rom/texture/ui/title.tga").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir + "/rom/texture/ui/title.tga").c_str()), 0);
    ASSERT_EQ(unlink((dir + "/rom/BGM/bgm0.wav").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/rom/BGM/bgm0.wav").c_str(), 0700), 0);
    ASSERT_EQ(Run("--headless --frames 20 --trace t.txt"), 0) << Read("stderr.txt");
    const std::string trace = Read("t.txt");
    for (const char* line : {"0 msgbox \"rom/SE/dosun.wav\" \"サウンドが読み込めなかった\" ok\n",
                             "0 msgbox \"rom/BGM/bgm0.wav\" \"サウンドが読み込めなかった\" ok\n",
                             "0 msgbox \"rom/texture/ui/title.tga\" \"テクスチャが読み込めなかった\" ok\n"}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line << "in:\n" << trace;
    }
    EXPECT_EQ(FirstSceneLine(trace), "9 scene 0");
}

// The same for the shader files, which only the GL renderer reads (a screenshot asks for it). Without
// its shaders the game draws nothing, so the screenshot cannot be written: status 2.
TEST_F(E2eTest, AShaderFileThatWouldBlockIsAFailedLoad) {
    RomTreeOfLinks(dir);
    ASSERT_EQ(unlink((dir + "/rom/shaderVS.glsl").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/rom/shaderVS.glsl").c_str(), 0600), 0);
    EXPECT_EQ(RunWithGL("--headless --frames 3 --trace t.txt --screenshot 1:shot.png"), 2) << Read("stderr.txt");
    EXPECT_NE(Read("t.txt").find("0 msgbox \"VS\" \"rom/shaderVS.glsl 読み込み失敗\" ok\n"), std::string::npos) << Read("t.txt");
    EXPECT_NE(Read("stderr.txt").find("shot.png"), std::string::npos) << Read("stderr.txt");
}

// A highscore.dat that is a pipe or a link to an endless device: the result scene files the run
// without reading or replacing it, and the game reaches the result instead of waiting for ever.
TEST_F(E2eTest, AHighscoreFileThatWouldBlockDoesNotStopTheResult) {
    const std::string replay = std::string(VELMORA_SOURCE_DIR) + "/tests/e2e/game_overflow.replay";
    for (const char* kind : {"pipe", "device"}) {
        SCOPED_TRACE(kind);
        unlink((dir + "/highscore.dat").c_str());
        if (std::string(kind) == "pipe") ASSERT_EQ(mkfifo((dir + "/highscore.dat").c_str(), 0600), 0);
        else ASSERT_EQ(symlink("/dev/zero", (dir + "/highscore.dat").c_str()), 0);
        ASSERT_EQ(Run("--headless --frames 9000 --seed 1 --replay '" + replay + "' --trace t.txt --state-out s.json"),
                  0)
            << Read("stderr.txt");
        EXPECT_NE(Read("t.txt").find(" scene 2\n"), std::string::npos);
        EXPECT_NE(Read("s.json").find("\"current_scene\": 2"), std::string::npos);
        struct stat info;
        ASSERT_EQ(lstat((dir + "/highscore.dat").c_str(), &info), 0);
        EXPECT_TRUE(std::string(kind) == "pipe" ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
    }
}

// Ctrl+Shift let go while the save's box is up: the box takes the releases, so the recording has none
// of them. The keys count as let go when the box closes, so the editor saves once, and so does the
// recording of that run when it is replayed.
TEST_F(E2eTest, TheSaveBoxLetsGoOfTheKeysSoTheEditorSavesOnce) {
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    FileWriteAll(dir + "/held.replay", "20 key LCONTROL down\n20 key LSHIFT down\n");
    auto saves = [](const std::string& trace) {
        size_t n = 0;
        for (size_t at = trace.find(" save\n"); at != std::string::npos; at = trace.find(" save\n", at + 1)) n++;
        return n;
    };
    ASSERT_EQ(Run("--headless --editor --frames 60 --replay held.replay --record rec.replay --trace t.txt "
                  "--state-out s.json"),
              0)
        << Read("stderr.txt");
    const std::string trace = Read("t.txt");
    EXPECT_EQ(saves(trace), 1u) << trace;
    EXPECT_NE(trace.find("20 save\n20 msgbox \" \" \"セーブしました\" ok\n"), std::string::npos) << trace;
    ASSERT_EQ(Run("--headless --editor --frames 60 --replay rec.replay --trace again.txt --state-out again.json"), 0)
        << Read("stderr.txt");
    EXPECT_EQ(Read("again.txt"), trace);
    EXPECT_EQ(Read("again.json"), Read("s.json"));
}

// The editor's save into data/: both sources, or, when one of them is read-only, neither and a message.
TEST_F(E2eTest, EditorSaveWritesBothSourcesOrSaysItCouldNot) {
    ASSERT_EQ(mkdir((dir + "/data").c_str(), 0755), 0);
    FileWriteAll(dir + "/save.replay", "20 key LCONTROL down\n20 key LSHIFT down\n22 key LSHIFT up\n22 key LCONTROL up\n");
    const std::string committed = std::string(VELMORA_SOURCE_DIR) + "/data/";
    ASSERT_EQ(Run("--headless --editor --frames 30 --replay save.replay --trace t.txt"), 0) << Read("stderr.txt");
    EXPECT_NE(Read("t.txt").find("20 msgbox \" \" \"セーブしました\" ok\n"), std::string::npos) << Read("t.txt");
    EXPECT_EQ(Read("data/gameMap_dataFile.h"), FileReadAll(committed + "gameMap_dataFile.h"));
    EXPECT_EQ(Read("data/gameMap_dataFile.cpp"), FileReadAll(committed + "gameMap_dataFile.cpp"));

    FileWriteAll(dir + "/data/gameMap_dataFile.cpp", "the player's own source");
    ASSERT_EQ(chmod((dir + "/data/gameMap_dataFile.cpp").c_str(), 0444), 0);
    ASSERT_EQ(Run("--headless --editor --frames 30 --replay save.replay --trace t.txt"), 0) << Read("stderr.txt");
    EXPECT_NE(Read("t.txt").find("20 msgbox \" \" \"セーブできませんでした\" ok\n"), std::string::npos) << Read("t.txt");
    EXPECT_EQ(Read("data/gameMap_dataFile.cpp"), "the player's own source");
    EXPECT_NE(Read("stderr.txt").find("gameMap_dataFile.cpp: read-only"), std::string::npos) << Read("stderr.txt");
}


// An output that cannot be written whole fails the run: one line on stderr naming the file, status 2.
TEST_F(E2eTest, OutputsThatCannotBeWrittenExitWithStatusTwo) {
    struct {
        const char* name;
        const char* args;
        const char* file;  // named on stderr
    } cases[] = {
        {"trace on a full disk", "--headless --frames 20 --trace /dev/full", "/dev/full"},
        {"record on a full disk", "--headless --frames 20 --record /dev/full", "/dev/full"},
        {"screenshot after the last frame", "--headless --frames 5 --screenshot 9:late.png", "late.png"},
        {"screenshot into a missing folder", "--headless --frames 5 --screenshot 2:no/such/shot.png", "no/such/shot.png"},
        {"screenshot on a full disk", "--headless --frames 5 --screenshot 2:/dev/full", "/dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunWithGL(c.args), 2);
        const std::string error = Read("stderr.txt");
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
    }
    // The same runs with files that can be written succeed.
    ASSERT_EQ(RunWithGL("--headless --frames 5 --trace t.txt --record r.replay --screenshot 2:shot.png"), 0)
        << Read("stderr.txt");
    EXPECT_FALSE(Read("shot.png").empty());
}

// Every output goes under a temporary name and is moved over the named file once whole: a run that
// cannot write it (no room: here a file size limit of 0) leaves an earlier file of that name as it
// was, and no empty or temporary file behind; a run that can replaces it whole, through a link too.
TEST_F(E2eTest, OutputsReplaceAnEarlierFileOnlyWhenWrittenWhole) {
    const struct {
        const char* name;
        const char* args;
        const char* file;
        bool earlier;  // a file of that name was there before
    } cases[] = {
        {"state snapshot", "--headless --frames 20 --state-out s.json", "s.json", true},
        {"trace", "--headless --frames 20 --trace t.txt", "t.txt", true},
        {"recording", "--headless --frames 20 --record r.replay", "r.replay", true},
        {"screenshot over an earlier one", "--headless --frames 5 --screenshot 2:shot.png", "shot.png", true},
        {"new screenshot", "--headless --frames 5 --screenshot 2:new.png", "new.png", false},
    };
    auto leftovers = [&]() {
        std::string found;
        for (const std::string& name : FolderEntries(dir)) {
            if (name.find(".tmp-") != std::string::npos) found += name + " ";
        }
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.file;
        std::remove(path.c_str());
        if (c.earlier) FileWriteAll(path, "the earlier file");
        // The limit is the game's alone: the shell around it writes the exit status.
        const std::string run = "cd '" + dir + "' && { (trap '' XFSZ; ulimit -f 0; ASAN_OPTIONS=detect_leaks=0 exec '" +
                                VELMORA_EXE "' " + c.args + " >/dev/null 2>&1); echo $? >status.txt; }";
        ASSERT_EQ(std::system(run.c_str()), 0);
        EXPECT_EQ(Read("status.txt"), "2\n");
        if (c.earlier) {
            EXPECT_EQ(Read(c.file), "the earlier file");
        } else {
            struct stat info;
            EXPECT_NE(stat(path.c_str(), &info), 0) << "a failed write left " << c.file;
        }
        EXPECT_EQ(leftovers(), "");

        // With room, the earlier file is replaced whole, and a link to it stays a link.
        std::remove(path.c_str());
        FileWriteAll(dir + "/real-" + c.file, "the earlier file");
        ASSERT_EQ(symlink(("real-" + std::string(c.file)).c_str(), path.c_str()), 0);
        ASSERT_EQ(RunWithGL(c.args), 0) << Read("stderr.txt");
        const std::string written = Read(std::string("real-") + c.file);
        EXPECT_NE(written, "the earlier file");
        EXPECT_FALSE(written.empty());
        struct stat info;
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        EXPECT_EQ(leftovers(), "");
        std::remove(path.c_str());
        std::remove((dir + "/real-" + c.file).c_str());
    }
}

// --record, --trace or --state-out naming the --replay file, by another name or through a link, would
// destroy the input: refused, and the replay stays as it was.
TEST_F(E2eTest, OutputsOverTheReplayFileAreRefused) {
    const std::string replay = "2 key A down\n3 key A up\n";
    FileWriteAll(dir + "/mine.replay", replay);
    ASSERT_EQ(symlink("mine.replay", (dir + "/link.replay").c_str()), 0);
    ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
    for (const char* args : {"--replay ./mine.replay --record mine.replay", "--replay mine.replay --record link.replay",
                             "--replay sub/../mine.replay --trace ./mine.replay",
                             "--replay link.replay --state-out mine.replay"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(std::string("--headless --frames 5 ") + args), 2);
        const std::string error = Read("stderr.txt");
        EXPECT_NE(error.find("would overwrite the --replay file"), std::string::npos) << error;
        EXPECT_EQ(Read("mine.replay"), replay);
    }
    EXPECT_EQ(Run("--headless --frames 5 --replay mine.replay --record other.replay"), 0) << Read("stderr.txt");
}

}  // namespace
