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

}  // namespace
