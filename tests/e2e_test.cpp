// End-to-end runs of the game binary, headless, in a scratch working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/testSupport.h"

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
    const char* replay;  // written to bad.replay when set
    const char* args;
    const char* message;  // part of the one line on stderr
};

const BAD_RUN_CASE bad_run_cases[] = {
    {"unknown option", nullptr, "--headless --frames 5 --fast", "unknown option --fast"},
    {"headless without frames", nullptr, "--headless", "--frames"},
    {"frames not a number", nullptr, "--headless --frames ten", "ten"},
    {"seed out of range", nullptr, "--headless --frames 1 --seed 4294967296", "--seed"},
    {"screenshot without file", nullptr, "--headless --frames 1 --screenshot 5:", "--screenshot"},
    {"missing replay", nullptr, "--headless --frames 5 --replay none.replay", "none.replay"},
    {"unknown key", "0 key A down\n# fine so far\n3 key FOO down\n", "--headless --frames 5 --replay bad.replay",
     "bad.replay:3:"},
    {"frames going down", "5 close\n4 close\n", "--headless --frames 5 --replay bad.replay", "bad.replay:2:"},
    {"stick out of range", "1 pad stick 0 40000\n", "--headless --frames 5 --replay bad.replay", "bad.replay:1:"},
    {"extra words", "1 close now\n", "--headless --frames 5 --replay bad.replay", "bad.replay:1:"},
};

TEST_F(E2eTest, BadOptionsAndReplayLinesExitWithStatusTwo) {
    for (const BAD_RUN_CASE& c : bad_run_cases) {
        if (c.replay) FileWriteAll(dir + "/bad.replay", c.replay);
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
    EXPECT_NE(Read("t.txt").find("0 msgbox \"VS\" \"VS.cso 読み込み失敗\" ok\n"), std::string::npos) << Read("t.txt");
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
