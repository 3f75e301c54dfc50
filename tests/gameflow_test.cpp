// Whole runs, headless and seeded: starting from the title, overflowing, quitting, pausing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/testSupport.h"

namespace {

// These tests run the game in a scratch folder from a recorded replay and a fixed seed, then judge
// the run by its exit status and the two files it leaves, a trace of events by frame and a
// snapshot of the final state. Play does the run and reads both files back; FrameOf, Count and
// StateInt turn them into numbers to compare. A missing line or field comes back as a negative
// marker, so the tests check the status and the key frames before relying on later comparisons.
struct TraceLine {
    long frame;
    std::string text;  // everything after the frame number
};

struct GameRun {
    int status = -1;
    std::vector<TraceLine> trace;
    std::string state;
};

// A scratch working directory with the game's rom/ beside it, removed again by the fixture.
class GameFlow : public ::testing::Test {
protected:
    ScratchFolder folder{"velmora_gameflow", true};
    // Must stay declared after folder, since members are initialised in declaration order and this
    // copies its path.
    std::string dir = folder.path;

    // A fatal failure here keeps the test body from running with an empty dir, where the paths
    // would start at the root.
    void SetUp() override { ASSERT_FALSE(dir.empty()); }

    // Both outputs are read into the returned value, so a second Play in the same test may reuse
    // the file names.
    GameRun Play(const char* replay, long frames, unsigned seed = 1) {
        GameRun run;
        std::ostringstream args;
        args << "--headless --frames " << frames << " --seed " << seed << " --replay \"" << VELMORA_SOURCE_DIR
             << "/tests/e2e/" << replay << "\" --trace trace.txt --state-out state.json";
        run.status = folder.Run(args.str());
        std::istringstream trace(FileReadAll(dir + "/trace.txt"));
        std::string line;
        while (std::getline(trace, line)) {
            TraceLine entry;
            char* rest = nullptr;
            entry.frame = std::strtol(line.c_str(), &rest, 10);
            // "150 sound stop BGM/bgm0" gives frame 150 and the text "sound stop BGM/bgm0": just
            // one separating space is dropped. A line without a leading number gets frame 0.
            entry.text = rest && *rest == ' ' ? rest + 1 : std::string(rest ? rest : "");
            run.trace.push_back(entry);
        }
        run.state = FileReadAll(dir + "/state.json");
        return run;
    }
};

// The frame of the first trace line reading exactly text at or after frame from, or -1.
long FrameOf(const GameRun& run, const std::string& text, long from = 0) {
    for (const TraceLine& line : run.trace) {
        if (line.frame >= from && line.text == text) return line.frame;
    }
    return -1;
}

long Count(const GameRun& run, const std::string& text) {
    long n = 0;
    for (const TraceLine& line : run.trace) n += line.text == text;
    return n;
}

// An integer field of the state snapshot, or -999999 when it is missing.
long StateInt(const std::string& state, const std::string& key) {
    // The quotes and colon keep a key from matching inside a longer one; the first occurrence at
    // any depth wins.
    const std::string needle = "\"" + key + "\":";
    const size_t at = state.find(needle);
    if (at == std::string::npos) return -999999;
    // strtol skips the blank after the colon. A value that is no number, such as null, reads as 0,
    // not as missing.
    return std::strtol(state.c_str() + at + needle.size(), nullptr, 10);
}

TEST_F(GameFlow, RightClickStartsAGameThatOverflowsIntoTheResult) {
    const GameRun run = Play("game_overflow.replay", 9000);
    ASSERT_EQ(run.status, 0);
    const long game = FrameOf(run, "scene 1");
    ASSERT_GT(game, 30);
    EXPECT_EQ(FrameOf(run, "sound play BGM/bgm0 1 1"), game);
    EXPECT_EQ(FrameOf(run, "sound volume BGM/bgm0 0.4"), game);

    const long clash = FrameOf(run, "sound play SE/clash 0.9 0");
    // Stops on -1 too; otherwise two missing lines would compare equal below.
    ASSERT_GT(clash, game) << "the run never overflowed";
    EXPECT_EQ(FrameOf(run, "sound stop BGM/bgm0"), clash);
    // 120 more update passes, then the result fade reaches its midpoint ten frames later.
    EXPECT_EQ(FrameOf(run, "scene 2"), clash + 131);
    EXPECT_EQ(Count(run, "sound play SE/clash 0.9 0"), 1);
    EXPECT_EQ(StateInt(run.state, "current_scene"), 2);
}

TEST_F(GameFlow, SeededRunRepeatsExactly) {
    const GameRun first = Play("game_overflow.replay", 2500, 7);
    const GameRun second = Play("game_overflow.replay", 2500, 7);
    ASSERT_EQ(first.status, 0);
    // Fatal, because the loop indexes the second trace by the first one's size.
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) {
        EXPECT_EQ(first.trace[i].frame, second.trace[i].frame);
        EXPECT_EQ(first.trace[i].text, second.trace[i].text);
    }
    EXPECT_EQ(first.state, second.state);
    // Two idle runs would match as well, so these show that a game was in progress and blocks had
    // dropped.
    EXPECT_NE(first.state.find("\"block_manager\": {"), std::string::npos);
    EXPECT_GT(StateInt(first.state, "dropNumber"), 0);
}

TEST_F(GameFlow, DeleteReturnsToTheTitleWithTheMusicPlayingAndNoScoreFiled) {
    {
        // The inner scope closes the stream, so the scores are on disk before the game starts.
        std::ofstream scores(dir + "/highscore.dat");
        scores << "500;400;300;200;100;";
    }
    const GameRun run = Play("game_delete.replay", 400);
    ASSERT_EQ(run.status, 0);
    const long game = FrameOf(run, "scene 1");
    ASSERT_GT(game, 0);
    // Searching from the game's start passes over any earlier title line.
    const long title = FrameOf(run, "scene 0", game);
    ASSERT_GT(title, 200);
    EXPECT_LE(title, 212);
    EXPECT_EQ(Count(run, "sound stop BGM/bgm0"), 0);
    EXPECT_EQ(FrameOf(run, "scene 2"), -1);
    EXPECT_EQ(StateInt(run.state, "current_scene"), 0);
    EXPECT_NE(run.state.find("\"block_manager\": null"), std::string::npos);
    EXPECT_EQ(FileReadAll(dir + "/highscore.dat"), "500;400;300;200;100;");
}

TEST_F(GameFlow, EnterPausesAndResumesWithTheirSoundsAndMusicLevels) {
    const GameRun run = Play("game_pause.replay", 400);
    ASSERT_EQ(run.status, 0);
    const long game = FrameOf(run, "scene 1");
    ASSERT_GT(game, 0);
    ASSERT_LT(game, 82) << "the Enter during the entry fade must fall inside it";
    // One pause and one resume in all: the Enter during the entry fade adds no sound.
    EXPECT_EQ(Count(run, "sound play SE/spiral 0.4 0"), 1);
    EXPECT_EQ(Count(run, "sound play SE/spiralCancel 0.4 0"), 1);
    EXPECT_EQ(FrameOf(run, "sound play SE/spiral 0.4 0"), 150);
    EXPECT_EQ(FrameOf(run, "sound volume BGM/bgm0 0.2"), 150);
    EXPECT_EQ(FrameOf(run, "sound play SE/spiralCancel 0.4 0"), 300);
    // The same volume is set when the game starts, so the search begins after the pause at 150.
    EXPECT_EQ(FrameOf(run, "sound volume BGM/bgm0 0.4", 200), 300);
    EXPECT_NE(run.state.find("\"game_paused\": false"), std::string::npos);

    // While paused the world stands still.
    const GameRun early = Play("game_pause.replay", 160);
    // Frames 160 and 290 both lie between the pause at 150 and the resume at 300, so equal
    // counters mean 130 paused frames changed nothing.
    const GameRun late = Play("game_pause.replay", 290);
    EXPECT_NE(late.state.find("\"game_paused\": true"), std::string::npos);
    EXPECT_EQ(StateInt(early.state, "object_update_count"), StateInt(late.state, "object_update_count"));
    EXPECT_EQ(StateInt(early.state, "dropTimer"), StateInt(late.state, "dropTimer"));
}

}  // namespace
