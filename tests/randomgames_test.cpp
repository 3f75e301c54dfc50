// Whole games and editor sessions under random input: no crash, no hang, no sanitizer report, and
// the same seed and replay always give the same trace, snapshot and files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fuzz/randomReplay.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    char pattern[] = "/tmp/velmora_random_XXXXXX";
    RANDOM_RUN run = {};
    if (!mkdtemp(pattern)) {
        run.status = -1;
        return run;
    }
    std::string dir = pattern;
    std::string source = VELMORA_SOURCE_DIR;
    std::string setup = "ln -s '" + source + "/rom' '" + dir + "/rom'";
    if (kind.editor) setup += " && mkdir '" + dir + "/data' && cp '" + source + "/data/'* '" + dir + "/data/'";
    std::ofstream(dir + "/input.replay", std::ios::binary) << replay;
    std::string command = setup + " && cd '" + dir + "' && timeout -k 5 120 '" VELMORA_EXE "' --headless" +
                          (kind.editor ? " --editor" : "") + " --frames " + std::to_string(kind.frames) +
                          " --seed " + std::to_string(seed) +
                          " --replay input.replay --trace trace.txt --state-out state.json >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadFile(dir + "/stderr.txt");
    run.trace = ReadFile(dir + "/trace.txt");
    run.state = ReadFile(dir + "/state.json");
    run.highscores = ReadFile(dir + "/highscore.dat");
    if (kind.editor) {
        run.mapHeader = ReadFile(dir + "/data/gameMap_dataFile.h");
        run.mapSource = ReadFile(dir + "/data/gameMap_dataFile.cpp");
    }
    if (run.status == 0) std::system(("rm -rf '" + dir + "'").c_str());
    else fprintf(stderr, "random run kept in %s\n", dir.c_str());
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
