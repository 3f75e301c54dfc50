// The whole loop through the real game, headless: title, game, result and back, its trace and "highscore.dat".
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/testSupport.h"

namespace {

// Every run uses this one seed, so frame numbers measured in one run can serve as expectations in
// another that has the same input up to that point.
constexpr int SEED = 7;

// One trace line split at its first space: "79 scene 1" becomes frame 79 and event "scene 1".
struct TRACE_LINE {
    long frame;
    std::string event;
};

// Each run gets a fresh working folder holding only the game's assets, as a first start would see it.
class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = NewFolder(); }
    // The folder object stays in folders_ until the fixture is destroyed, so the returned path
    // remains usable for the rest of the test. Tests check that the path is not empty before using
    // it, because Run would otherwise write to "/input.txt" and cd without a target.
    std::string NewFolder() {
        folders_.push_back(std::make_unique<ScratchFolder>("velmora-flow", true));
        return folders_.back()->path;
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // An absent file gives this marker and an empty one gives "", so a failed comparison shows
        // which of the two happened.
        if (!in) return "(missing)";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs the game in the folder with the replay text; returns its exit status.
    int Run(const std::string& dir, const std::string& replay, long frames) {
        WriteFile(dir + "/input.txt", replay);
        // The cd comes first, so the relative file names, and whatever the game itself writes to
        // its working folder, land in dir. For the same reason VELMORA_EXE has to be a path that
        // still resolves after the change of folder. The error output is kept in a file so that a
        // failing assertion can print it.
        const std::string command = "cd " + dir + " && " + VELMORA_EXE + " --headless --frames " +
                                    std::to_string(frames) + " --seed " + std::to_string(SEED) +
                                    " --replay input.txt --trace trace.txt --state-out state.json 2>stderr.txt";
        return ShellRun(command);
    }
    static std::vector<TRACE_LINE> Trace(const std::string& dir) {
        std::vector<TRACE_LINE> lines;
        std::ifstream in(dir + "/trace.txt");
        std::string line;
        while (std::getline(in, line)) {
            const size_t space = line.find(' ');
            // A line without a space has no event and is skipped. In the others the first word
            // must be a number, since std::stol throws otherwise.
            if (space == std::string::npos) continue;
            lines.push_back({std::stol(line.substr(0, space)), line.substr(space + 1)});
        }
        return lines;
    }
    // The whole event text must match, arguments included. Order and repeats are kept, so
    // comparing with a one-element list checks both the frame and that the event happened exactly
    // once.
    static std::vector<long> FramesOf(const std::vector<TRACE_LINE>& trace, const std::string& event) {
        std::vector<long> frames;
        for (const TRACE_LINE& l : trace) {
            if (l.event == event) frames.push_back(l.frame);
        }
        return frames;
    }
    static std::string StateField(const std::string& dir, const std::string& field) {
        const std::string state = ReadFile(dir + "/state.json");
        std::smatch m;
        // The array form is tried first; otherwise "[1200,0,0,0,0]" would be cut at its first
        // comma. The value comes back as raw text, so callers compare with "2" or "true", and an
        // absent field gives "".
        if (!std::regex_search(state, m, std::regex("\"" + field + "\": *(\\[[^\\]]*\\]|[^,}]+)"))) return "";
        return m[1];
    }
    std::string dir_;
    std::vector<std::unique_ptr<ScratchFolder>> folders_;
};

// In mouse mode, the scheme the game starts in, the right button starts from the title.
const char* const START_WITH_RIGHT_CLICK = "30 mouse right down\n31 mouse right up\n";

// The first run finds out at which frame the result scene appears; the second replays the same
// start and places its Enter press relative to that frame.
TEST_F(SceneFlowTest, SeededRunWithoutInputReachesTheResultAndEnterReturnsToTitle) {
    ASSERT_FALSE(dir_.empty());
    // First run: no input after the start, until the run ends by itself and the result scene waits.
    ASSERT_EQ(Run(dir_, START_WITH_RIGHT_CLICK, 20000), 0) << ReadFile(dir_ + "/stderr.txt");
    const std::vector<TRACE_LINE> first = Trace(dir_);
    ASSERT_EQ(FramesOf(first, "scene 0"), std::vector<long>{9});
    // Start pressed at 30, the 39-frame countdown, then the 10-frame fade to its midpoint.
    ASSERT_EQ(FramesOf(first, "scene 1"), std::vector<long>{79});
    const std::vector<long> results = FramesOf(first, "scene 2");
    ASSERT_EQ(results.size(), 1u) << "the run never ended";
    const long result = results[0];
    // The fanfare sounds once, when the fade into the result has cleared.
    EXPECT_EQ(FramesOf(first, "sound play SE/cmax 0.75 0"), std::vector<long>{result + 10});
    EXPECT_EQ(StateField(dir_, "current_scene"), "2");

    const std::string score = StateField(dir_, "score");
    ASSERT_FALSE(score.empty());
    // With no stored file the other four places are zero: a score of 1200 gives "1200;0;0;0;0;".
    const std::string table = score + ";0;0;0;0;";
    EXPECT_EQ(ReadFile(dir_ + "/highscore.dat"), table);
    EXPECT_EQ(StateField(dir_, "highscores"), "[" + score + ",0,0,0,0]");

    // Second run, same seed: Enter on the result screen leads back to the title.
    const std::string second = NewFolder();
    ASSERT_FALSE(second.empty());
    // Twenty frames after the scene change is ten after the fade has cleared, so the key does not
    // fall into the fade.
    const long press = result + 20;
    const std::string replay = std::string(START_WITH_RIGHT_CLICK) + std::to_string(press) + " key RETURN down\n" +
                               std::to_string(press + 1) + " key RETURN up\n";
    ASSERT_EQ(Run(second, replay, press + 100), 0) << ReadFile(second + "/stderr.txt");
    const std::vector<TRACE_LINE> trace = Trace(second);
    EXPECT_EQ(FramesOf(trace, "scene 2"), std::vector<long>{result});
    // The extra parentheses are needed because the macro would take the comma inside the braces as
    // an argument separator.
    EXPECT_EQ(FramesOf(trace, "sound play SE/start 1 0"), (std::vector<long>{30, press}));
    // The way back takes as long as the start did: 39 frames of countdown plus 10 of fade make 49,
    // just as 30 led to 79.
    EXPECT_EQ(FramesOf(trace, "scene 0"), (std::vector<long>{9, press + 49}));
    EXPECT_EQ(FramesOf(trace, "sound play SE/cmax 0.75 0"), std::vector<long>{result + 10});
    EXPECT_EQ(ReadFile(second + "/highscore.dat"), table);
    EXPECT_EQ(StateField(second, "current_scene"), "0");
    EXPECT_EQ(StateField(second, "score"), "0");
}

TEST_F(SceneFlowTest, StoredTableIsMergedAndRewrittenAtTheResult) {
    ASSERT_FALSE(dir_.empty());
    // The "x" entry and the text after the line break must both be dropped, leaving exactly the
    // five numbers expected below.
    WriteFile(dir_ + "/highscore.dat", "900;x;800;700;600;500;\ntrailing text");
    ASSERT_EQ(Run(dir_, START_WITH_RIGHT_CLICK, 20000), 0) << ReadFile(dir_ + "/stderr.txt");
    ASSERT_EQ(FramesOf(Trace(dir_), "scene 2").size(), 1u);
    const long score = std::stol(StateField(dir_, "score"));
    // The run's score takes its place among the five if it beats the fifth.
    std::vector<long> table = {900, 800, 700, 600, 500};
    // A score of 650 gives 900, 800, 700, 650, 600. A score equal to the fifth gives the same text
    // whether or not it is inserted, so the strict comparison is enough.
    if (score > 500) {
        table.push_back(score);
        std::sort(table.rbegin(), table.rend());
        table.pop_back();
    }
    std::string text;
    for (long v : table) text += std::to_string(v) + ";";
    EXPECT_EQ(ReadFile(dir_ + "/highscore.dat"), text);
}

TEST_F(SceneFlowTest, TitleButtonsByScheme) {
    struct {
        const char* name;
        const char* replay;
        // Frames at which the game scene must begin, each 49 after the accepted press: 40 gives 89
        // and 60 gives 109. An empty list means it must not begin within the 200 frames run.
        std::vector<long> gameEntries;
    } cases[] = {
        {"Enter in mouse mode does not start", "30 key RETURN down\n31 key RETURN up\n", {}},
        {"Space switches to keyboard mode without starting, then Enter starts",
         "30 key SPACE down\n31 key SPACE up\n40 key RETURN down\n41 key RETURN up\n", {89}},
        {"in keyboard mode the right button does not start, a left click switches back",
         "30 key SPACE down\n31 key SPACE up\n40 mouse right down\n41 mouse right up\n"
         "50 mouse left down\n51 mouse left up\n60 mouse right down\n61 mouse right up\n",
         {109}},
        {"start during the fade into the title is ignored", "12 mouse right down\n13 mouse right up\n", {}},
    };
    for (const auto& c : cases) {
        const std::string dir = NewFolder();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(Run(dir, c.replay, 200), 0) << c.name << ": " << ReadFile(dir + "/stderr.txt");
        EXPECT_EQ(FramesOf(Trace(dir), "scene 1"), c.gameEntries) << c.name;
    }
}

TEST_F(SceneFlowTest, RunQuitWithDeleteLeavesTheTableUntouched) {
    ASSERT_FALSE(dir_.empty());
    // The "x" makes a rewrite visible: saving the table would drop it, even if the five scores
    // stayed the same.
    const std::string stored = "900;x;800;700;600;500;";
    WriteFile(dir_ + "/highscore.dat", stored);
    const std::string replay = std::string(START_WITH_RIGHT_CLICK) + "200 key DELETE down\n201 key DELETE up\n";
    ASSERT_EQ(Run(dir_, replay, 300), 0) << ReadFile(dir_ + "/stderr.txt");
    const std::vector<TRACE_LINE> trace = Trace(dir_);
    // Quitting has no countdown, so the title follows just 10 frames after the key at 200.
    EXPECT_EQ(FramesOf(trace, "scene 0"), (std::vector<long>{9, 210}));
    EXPECT_TRUE(FramesOf(trace, "scene 2").empty());
    EXPECT_EQ(ReadFile(dir_ + "/highscore.dat"), stored);
}

// Leaving the window during play pauses the run exactly as the pause button does (its sound, the music
// halved), and coming back leaves it paused; the press that brings the window back is no command.
TEST_F(SceneFlowTest, FocusLossPausesLikeThePauseButtonAndStaysPaused) {
    struct {
        const char* name;
        const char* replay;
        // Frames of the pause and resume sounds. Focus lost at 80 gives 89 because the scene
        // changes at 79 and its fade clears 10 frames later; focus regained at 84 comes before
        // that, so no pause follows.
        std::vector<long> pauses, resumes;
        const char* pausedAtEnd;
    } cases[] = {
        {"the pause button, for comparison", "150 mouse right down\n151 mouse right up\n", {150}, {}, "true"},
        {"focus lost in play, back with a right click that does not resume",
         "150 focus lost\n200 focus gained\n200 mouse right down\n201 mouse right up\n", {150}, {}, "true"},
        {"a later right click resumes",
         "150 focus lost\n200 focus gained\n200 mouse right down\n201 mouse right up\n"
         "230 mouse right down\n231 mouse right up\n",
         {150}, {230}, "false"},
        {"focus lost during the fade into the game pauses once it has cleared", "80 focus lost\n", {89}, {}, "true"},
        {"focus lost and back during the fade: no pause", "80 focus lost\n84 focus gained\n", {}, {}, "false"},
        {"focus lost while paused changes nothing",
         "150 mouse right down\n151 mouse right up\n160 focus lost\n170 focus gained\n", {150}, {}, "true"},
        {"focus lost on the title does not pause the game that follows", "40 focus lost\n", {}, {}, "false"},
    };
    for (const auto& c : cases) {
        const std::string dir = NewFolder();
        ASSERT_FALSE(dir.empty());
        ASSERT_EQ(Run(dir, std::string(START_WITH_RIGHT_CLICK) + c.replay, 260), 0)
            << c.name << ": " << ReadFile(dir + "/stderr.txt");
        const std::vector<TRACE_LINE> trace = Trace(dir);
        // The input frames of the cases are chosen around this entry at 79. If it moved, the
        // checks after it would no longer test the intended moments, so the test stops here.
        ASSERT_EQ(FramesOf(trace, "scene 1"), std::vector<long>{79}) << c.name;
        EXPECT_EQ(FramesOf(trace, "sound play SE/spiral 0.4 0"), c.pauses) << c.name;
        EXPECT_EQ(FramesOf(trace, "sound volume BGM/bgm0 0.2"), c.pauses) << c.name;
        EXPECT_EQ(FramesOf(trace, "sound play SE/spiralCancel 0.4 0"), c.resumes) << c.name;
        EXPECT_EQ(StateField(dir, "game_paused"), c.pausedAtEnd) << c.name;
    }
}

// The left click that brings the window back attacks nothing, and the next one does.
TEST_F(SceneFlowTest, ClickThatBringsTheWindowBackDoesNotAttack) {
    struct {
        const char* name;
        const char* replay;
        bool attacks;
    } cases[] = {
        {"a click in play attacks", "150 mouse left down\n151 mouse left up\n", true},
        {"the activating click does not", "150 focus lost\n150 focus gained\n150 mouse left down\n151 mouse left up\n",
         false},
    };
    for (const auto& c : cases) {
        const std::string dir = NewFolder();
        ASSERT_FALSE(dir.empty());
        // The run ends right after the click at 150 and 151, so the state written out shows its
        // immediate effect.
        ASSERT_EQ(Run(dir, std::string(START_WITH_RIGHT_CLICK) + c.replay, 152), 0)
            << c.name << ": " << ReadFile(dir + "/stderr.txt");
        const std::string state = ReadFile(dir + "/state.json");
        // The search needs this exact spelling, without a space after the colon. The first case
        // proves that an attack produces the text, which gives its absence in the second case a
        // meaning.
        EXPECT_EQ(state.find("\"type\":2,") != std::string::npos, c.attacks) << c.name;
    }
}

}  // namespace
