// Whole games and editor sessions under random input: no crash, no hang, no sanitizer report, and
// the same seed and replay always give the same trace, snapshot and files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/fuzz/randomReplay.h"
#include "tests/testSupport.h"

namespace {

struct RANDOM_RUN {
    int status;
    std::string errors;
    std::string trace;
    std::string state;
    std::string highscores;
    std::string mapHeader;
    std::string mapSource;
};

struct RANDOM_CASE {
    bool editor;
    uint32_t frames;
};

// How many seeds each kind of session gets; VELMORA_RANDOM_GAMES raises it for a longer soak. The
// sanitizer build runs the game many times slower, so it plays fewer by default.
int RandomGameCount(int fallback, int sanitized) {
    const char* text = getenv("VELMORA_RANDOM_GAMES");
    int count = text ? atoi(text) : 0;
    if (count > 0) return count;
#if defined(__SANITIZE_ADDRESS__)
    (void)fallback;
    return sanitized;
#else
    (void)sanitized;
    return fallback;
#endif
}

// One run in a fresh scratch folder holding rom/ (and data/ for the editor), under a time limit.
RANDOM_RUN RandomRunOnce(uint32_t seed, const RANDOM_CASE& kind, const std::string& replay) {
    ScratchFolder folder("velmora_random", true);
    RANDOM_RUN run = {};
    run.status = -1;
    if (folder.path.empty()) return run;
    if (kind.editor) {
        std::error_code error;
        std::filesystem::copy(VELMORA_SOURCE_DIR "/data", folder.File("data"), error);
        if (error) return run;
    }
    FileWriteAll(folder.File("input.replay"), replay);
    const std::string args = std::string("--headless") + (kind.editor ? " --editor" : "") + " --frames " +
                             std::to_string(kind.frames) + " --seed " + std::to_string(seed) +
                             " --replay input.replay --trace trace.txt --state-out state.json >stdout.txt 2>stderr.txt";
#ifdef _WIN32
    // cmd has no time limit of its own: the Wine runner's limit on the whole program catches a hang.
    run.status = ProgramRunIn(folder.path, VELMORA_EXE, args);
#else
    run.status = ProgramRunIn(folder.path, "timeout", "-k 5 120 '" VELMORA_EXE "' " + args);
#endif
    run.errors = FileReadAll(folder.File("stderr.txt"));
    run.trace = FileReadAll(folder.File("trace.txt"));
    run.state = FileReadAll(folder.File("state.json"));
    run.highscores = FileReadAll(folder.File("highscore.dat"));
    if (kind.editor) {
        run.mapHeader = FileReadAll(folder.File("data/gameMap_dataFile.h"));
        run.mapSource = FileReadAll(folder.File("data/gameMap_dataFile.cpp"));
    }
    return run;
}

void RandomSessionsRun(const RANDOM_CASE& kind, int count, uint32_t firstSeed) {
    for (int i = 0; i < count; i++) {
        uint32_t seed = firstSeed + static_cast<uint32_t>(i);
        // Games of different lengths, the longest long enough to reach game over.
        RANDOM_CASE run = kind;
        run.frames = kind.frames + kind.frames * static_cast<uint32_t>(i % 3);
        RANDOM_REPLAY_SOURCE source = RandomReplaySourceSeed(seed);
        std::string replay = RandomReplayText(source, 0, run.frames, run.editor);
        SCOPED_TRACE("seed " + std::to_string(seed) + (kind.editor ? " (editor)" : " (game)"));

        RANDOM_RUN first = RandomRunOnce(seed, run, replay);
        // Exit 124 or 137 is the time limit: a hang.
        ASSERT_EQ(first.status, 0) << first.errors;
        EXPECT_EQ(first.errors.find("runtime error"), std::string::npos) << first.errors;
        EXPECT_EQ(first.errors.find("Sanitizer"), std::string::npos) << first.errors;
        EXPECT_NE(first.trace.find(" scene "), std::string::npos);

        RANDOM_RUN second = RandomRunOnce(seed, run, replay);
        ASSERT_EQ(second.status, 0) << second.errors;
        EXPECT_EQ(first.trace, second.trace);
        EXPECT_EQ(first.state, second.state);
        EXPECT_EQ(first.highscores, second.highscores);
        EXPECT_EQ(first.mapHeader, second.mapHeader);
        EXPECT_EQ(first.mapSource, second.mapSource);
    }
}

TEST(RandomGames, SeededGamesUnderRandomInputEndCleanlyAndRepeat) {
    RandomSessionsRun(RANDOM_CASE{false, 5000}, RandomGameCount(8, 2), 1000);
}

TEST(RandomGames, EditorSessionsUnderRandomInputEndCleanlyAndRepeat) {
    RandomSessionsRun(RANDOM_CASE{true, 2500}, RandomGameCount(4, 1), 2000);
}

// The generator's own promise: frame numbers never go down, so every replay it writes loads.
TEST(RandomGames, GeneratedReplaysKeepFramesInOrder) {
    for (uint32_t seed = 0; seed < 50; seed++) {
        RANDOM_REPLAY_SOURCE source = RandomReplaySourceSeed(seed);
        std::istringstream lines(RandomReplayText(source, 100, 3000, seed & 1));
        std::string line;
        unsigned previous = 0;
        while (std::getline(lines, line)) {
            unsigned frame = static_cast<unsigned>(std::stoul(line));
            ASSERT_GE(frame, previous) << line;
            previous = frame;
        }
    }
}

}  // namespace
