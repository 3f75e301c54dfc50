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
    {"bad name escape", "3 editor add A%Z1\n", "--headless --frames 5 --replay bad.replay", "bad.replay:1:"},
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

}  // namespace
