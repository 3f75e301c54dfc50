// The high-score table: reading "highscore.dat", filing a score, and replacing the file without ever losing it.
#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "scenes/scenes.h"
#include "tests/testSupport.h"

namespace {

std::vector<int32_t> Table(const int32_t t[HIGHSCORE_COUNT]) { return std::vector<int32_t>(t, t + HIGHSCORE_COUNT); }

// "5;4;3;2;1;" as UTF-16 with its byte order mark, either end first.
std::string Utf16(const std::string& ascii, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

// `skipped`: the text held something besides blanks, ";" and the numbers stored, which the game keeps
// a copy of before its first rewrite.
TEST(HighscoreParse, ReadsDigitPiecesOfTheFirstWord) {
    struct {
        const char* name;
        std::string text;
        std::vector<int32_t> before;
        std::vector<int32_t> after;
        bool skipped;
    } cases[] = {
        {"as written", "5200;3100;800;0;0;", {1, 1, 1, 1, 1}, {5200, 3100, 800, 0, 0}, false},
        {"a piece with a letter is skipped", "900;x;800;700;600;500;", {0, 0, 0, 0, 0}, {900, 800, 700, 600, 500}, true},
        {"a sign makes a piece unreadable", "+5;-4;3;2;1;0;9;", {0, 0, 0, 0, 0}, {3, 2, 1, 0, 9}, true},
        {"only the first word counts", "10;20;\n30;40;50;", {7, 7, 7, 7, 7}, {10, 20, 7, 7, 7}, true},
        {"leading blanks are skipped", " \t\r\n10;20;30;40;50; 60;", {0, 0, 0, 0, 0}, {10, 20, 30, 40, 50}, true},
        {"blanks after the table", "10;20;30;40;50;\r\n ", {0, 0, 0, 0, 0}, {10, 20, 30, 40, 50}, false},
        {"an empty file keeps the table", "", {5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}, false},
        {"blanks only keep the table", "  \n ", {5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}, false},
        {"running out keeps the remaining entries", "8;9;", {5, 4, 3, 2, 1}, {8, 9, 3, 2, 1}, false},
        {"a last piece without its semicolon", "8;9", {5, 4, 3, 2, 1}, {8, 9, 3, 2, 1}, false},
        {"empty pieces are skipped", ";;7;;;6", {0, 0, 0, 0, 0}, {7, 6, 0, 0, 0}, false},
        {"the largest 32-bit number fits", "2147483647;", {0, 0, 0, 0, 0}, {2147483647, 0, 0, 0, 0}, false},
        {"one more is skipped", "2147483648;99999999999999999999999;12;", {0, 0, 0, 0, 0}, {12, 0, 0, 0, 0}, true},
        {"leading zeros", "007;000;", {1, 1, 1, 1, 1}, {7, 0, 1, 1, 1}, false},
        {"stops after five", "1;2;3;4;5;6;7;", {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, true},
        {"a NUL byte is just another character", std::string("1\0002;3;", 6), {0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, true},
        {"a NUL and a blank", std::string("5;4\0 3;2;1;", 11), {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, true},
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF" "5;4;3;2;1;", {0, 0, 0, 0, 0}, {5, 4, 3, 2, 1}, false},
        {"UTF-16, little end first", Utf16("5;4;3;2;1;", true), {0, 0, 0, 0, 0}, {5, 4, 3, 2, 1}, false},
        {"UTF-16, big end first", Utf16("5;4;3;2;1;\r\n", false), {0, 0, 0, 0, 0}, {5, 4, 3, 2, 1}, false},
        {"UTF-16 beyond ASCII is another character", "\xFF\xFE" + std::string("5\0;\0\x42\x30;\0" "4\0", 10),
         {0, 0, 0, 0, 0}, {5, 4, 0, 0, 0}, true},
        {"UTF-16 ending in half a unit", "\xFF\xFE" + std::string("5\0;\0" "4", 5), {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, true},
        {"no mark past the first byte", "5;\xEF\xBB\xBF" "4;", {0, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, true},
        {"a text shorter than a mark", "\xEF\xBB", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, true},
        {"the start of a mark, then digits", "\xEF" "5;", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t table[HIGHSCORE_COUNT];
        std::copy(c.before.begin(), c.before.end(), table);
        EXPECT_EQ(HighscoreParse(c.text.data(), c.text.size(), table), c.skipped);
        EXPECT_EQ(Table(table), c.after);
    }
}

TEST(HighscoreParse, PiecesSplitAcrossReadsReadTheSame) {
    const std::string texts[] = {"  12345;67;x9;2147483648;89;1;2;", "\xEF\xBB\xBF" "12;34;", Utf16("12;x;34;", true),
                                 Utf16("12;34;", false) + "\x01"};
    for (const std::string& text : texts) {
        int32_t whole[HIGHSCORE_COUNT] = {};
        const bool skipped = HighscoreParse(text.data(), text.size(), whole);
        for (size_t cut = 0; cut <= text.size(); cut++) {
            SCOPED_TRACE(cut);
            int32_t split[HIGHSCORE_COUNT] = {};
            HIGHSCORE_READER reader;
            HighscoreReaderStart(reader);
            HighscoreReaderFeed(reader, text.data(), cut, split);
            HighscoreReaderFeed(reader, text.data() + cut, text.size() - cut, split);
            HighscoreReaderFinish(reader, split);
            EXPECT_EQ(Table(split), Table(whole));
            EXPECT_EQ(reader.skipped, skipped);
        }
    }
    int32_t first[HIGHSCORE_COUNT] = {};
    HighscoreParse(texts[0].data(), texts[0].size(), first);
    EXPECT_EQ(Table(first), (std::vector<int32_t>{12345, 67, 89, 1, 2}));
}

TEST(HighscoreMerge, KeepsTheFiveBestOfSix) {
    struct {
        std::vector<int32_t> before;
        int32_t run;
        std::vector<int32_t> after;
    } cases[] = {
        {{0, 0, 0, 0, 0}, 1234, {1234, 0, 0, 0, 0}},
        {{900, 800, 700, 600, 500}, 500, {900, 800, 700, 600, 500}},  // a tie with the fifth changes nothing
        {{900, 800, 700, 600, 500}, 499, {900, 800, 700, 600, 500}},
        {{900, 800, 700, 600, 500}, 800, {900, 800, 800, 700, 600}},
        {{900, 800, 700, 600, 500}, 99999, {99999, 900, 800, 700, 600}},
        {{100, 300, 200, 0, 50}, 150, {300, 200, 150, 100, 50}},  // a hand-edited file comes back in order
    };
    for (const auto& c : cases) {
        int32_t table[HIGHSCORE_COUNT];
        std::copy(c.before.begin(), c.before.end(), table);
        HighscoreMerge(table, c.run);
        EXPECT_EQ(Table(table), c.after) << c.run;
    }
}

TEST(HighscoreFormat, FiveNumbersEachFollowedBySemicolon) {
    char text[HIGHSCORE_TEXT_MAX];
    const int32_t table[HIGHSCORE_COUNT] = {5200, 3100, 800, 0, 0};
    EXPECT_EQ(HighscoreFormat(table, text), 18u);
    EXPECT_STREQ(text, "5200;3100;800;0;0;");
    const int32_t extreme[HIGHSCORE_COUNT] = {INT32_MAX, INT32_MIN, -1, 0, 99999};
    HighscoreFormat(extreme, text);
    EXPECT_STREQ(text, "2147483647;-2147483648;-1;0;99999;");
}

// Each file case runs in a fresh folder of its own, the way the game finds the file in its working folder.
class HighscoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path.empty());
        dir_ = scratch_.path;
        path_ = dir_ + "/highscore.dat";
    }
    // A case may have taken the folder's rights away; give them back so that it can be removed.
    void TearDown() override { chmod(dir_.c_str(), 0700); }
    void Write(const std::string& text) {
        FILE* f = fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    std::string Read() {
        FILE* f = fopen(path_.c_str(), "rb");
        if (!f) return "(missing)";
        std::string text;
        char buffer[256];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
        fclose(f);
        return text;
    }
    std::vector<std::string> Entries() { return FolderEntries(dir_); }
    // The reader, then the result scene's own load and save in the folder the game would run in: true
    // when nothing was read as a table and the table stayed as it was.
    bool RefusedAndKept() {
        int32_t table[HIGHSCORE_COUNT] = {5, 4, 3, 2, 1};
        const bool read = HighscoreReadFile(path_.c_str(), table);
        bool kept = Table(table) == std::vector<int32_t>{5, 4, 3, 2, 1};
        if (!scratch_.Enter()) return false;
        std::copy(table, table + HIGHSCORE_COUNT, highscores);
        HighscoreLoad();
        kept = kept && Table(highscores) == std::vector<int32_t>{5, 4, 3, 2, 1};
        HighscoreMerge(highscores, 6);
        HighscoreSave();
        return scratch_.Leave() && !read && kept;
    }
    ScratchFolder scratch_{"velmora-highscore"};
    std::string dir_, path_;
};

TEST_F(HighscoreFileTest, FirstRunCreatesTheFileAndLaterRunsMergeIntoIt) {
    int32_t table[HIGHSCORE_COUNT] = {};
    EXPECT_FALSE(HighscoreReadFile(path_.c_str(), table));
    EXPECT_EQ(Table(table), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    HighscoreMerge(table, 1234);
    ASSERT_TRUE(HighscoreWriteFile(path_.c_str(), table));
    EXPECT_EQ(Read(), "1234;0;0;0;0;");
    EXPECT_EQ(Entries(), std::vector<std::string>{"highscore.dat"});  // no temporary left behind

    int32_t next[HIGHSCORE_COUNT] = {9, 9, 9, 9, 9};
    ASSERT_TRUE(HighscoreReadFile(path_.c_str(), next));
    HighscoreMerge(next, 2000);
    ASSERT_TRUE(HighscoreWriteFile(path_.c_str(), next));
    EXPECT_EQ(Read(), "2000;1234;0;0;0;");
}

TEST_F(HighscoreFileTest, LongFirstWordIsReadToItsEnd) {
    std::string text;
    for (int n = 0; n < 5000; n++) text += "junk;";
    text += "4;3;2;1;0;\n5;";
    Write(text);
    int32_t table[HIGHSCORE_COUNT] = {9, 9, 9, 9, 9};
    ASSERT_TRUE(HighscoreReadFile(path_.c_str(), table));
    EXPECT_EQ(Table(table), (std::vector<int32_t>{4, 3, 2, 1, 0}));
}

TEST_F(HighscoreFileTest, UnreadableFileKeepsTheTable) {
    ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);  // a folder where the file should be
    int32_t table[HIGHSCORE_COUNT] = {5, 4, 3, 2, 1};
    HighscoreReadFile(path_.c_str(), table);
    EXPECT_EQ(Table(table), (std::vector<int32_t>{5, 4, 3, 2, 1}));
}

// Things standing where highscore.dat should be that are no file to read: each is refused at once (in a
// child under an alarm, so that a read that blocks fails the test instead of hanging it) and left as it was.
// Windows has no fork: there the cases run in the test itself.
TEST_F(HighscoreFileTest, WhatIsNoFileIsRefusedWithoutWaiting) {
    struct {
        const char* name;
        bool (*arrange)(const std::string& path);
    } cases[] = {
#ifndef _WIN32  // a pipe or a device cannot stand in a Windows folder under a file's name
        {"named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
        {"link to an endless device", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
#endif
        {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }},
        {"a huge file",
         [](const std::string& path) {
             FILE* f = fopen(path.c_str(), "wb");
             if (!f) return false;
             // Sparse: the length of a gigabyte without its blocks.
             const bool ok = fseek(f, 1l << 30, SEEK_SET) == 0 && fputs("1;2;3;4;5;", f) >= 0;
             return fclose(f) == 0 && ok;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PathRemoveAll(path_));
        ASSERT_TRUE(c.arrange(path_));
        struct stat before;
        ASSERT_EQ(lstat(path_.c_str(), &before), 0);
#ifdef _WIN32
        int32_t saved[HIGHSCORE_COUNT];
        std::copy(highscores, highscores + HIGHSCORE_COUNT, saved);
        EXPECT_TRUE(RefusedAndKept()) << "read as a table, or the table changed";
        std::copy(saved, saved + HIGHSCORE_COUNT, highscores);
#else
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(5);
            _exit(RefusedAndKept() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "blocked (ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                       << ")";
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "read as a table, or the table changed";
#endif
        struct stat after;
        ASSERT_EQ(lstat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// The save goes to a temporary name of its own, so no leftover can stand in its way, and what a killed
// save of ours left behind is cleared once it is clearly abandoned.
TEST_F(HighscoreFileTest, NoLeftoverBlocksTheSaveAndOurOwnAreCleared) {
    Write("900;800;700;600;500;");
    ASSERT_EQ(mkdir((dir_ + "/highscore.dat.tmp").c_str(), 0700), 0);  // not ours: stays
    const std::string ours = dir_ + "/highscore.dat.tmp-k1ll3d";
    FILE* f = fopen(ours.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("1;", f);
    fclose(f);
    const std::string young = dir_ + "/highscore.dat.tmp-s4v1ng";  // may be another game saving right now
    f = fopen(young.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimes(ours.c_str(), old), 0);

    const int32_t table[HIGHSCORE_COUNT] = {7777, 0, 0, 0, 0};
    ASSERT_TRUE(HighscoreWriteFile(path_.c_str(), table));
    EXPECT_EQ(Read(), "7777;0;0;0;0;");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"highscore.dat", "highscore.dat.tmp", "highscore.dat.tmp-s4v1ng"}));
}

// Who may write the file decides, not how the game gets at it. Where folders keep no read-only mark
// (Wine), only the cases that do not rest on one run.
TEST_F(HighscoreFileTest, ReadOnlyFilesKeepTheirTableAndReadOnlyFoldersAreWrittenInPlace) {
    const int32_t table[HIGHSCORE_COUNT] = {7777, 0, 0, 0, 0};
    const bool readOnlyFolders = FolderReadOnlyKept(dir_);
    struct {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
        bool saved;
    } cases[] = {
        {"a read-only file is left alone", 0444, 0700, false},
        {"a read-only file in a read-only folder too", 0444, 0500, false},
        {"a writable file in a read-only folder is updated where it is", 0644, 0500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!readOnlyFolders && c.saved && c.folderMode == 0500) continue;
        chmod(dir_.c_str(), 0700);
        unlink(path_.c_str());
        Write("900;800;700;600;500;");
        struct stat before;
        ASSERT_EQ(stat(path_.c_str(), &before), 0);
        ASSERT_EQ(chmod(path_.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(dir_.c_str(), c.folderMode), 0);
        EXPECT_EQ(HighscoreWriteFile(path_.c_str(), table), c.saved);
        EXPECT_EQ(Read(), c.saved ? "7777;0;0;0;0;" : "900;800;700;600;500;");
        struct stat after;
        ASSERT_EQ(stat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(static_cast<unsigned>(after.st_mode & 0777), ModeKept(c.fileMode));
        chmod(dir_.c_str(), 0700);
        EXPECT_EQ(Entries(), std::vector<std::string>{"highscore.dat"});
    }
    if (!readOnlyFolders) return;
    // A read-only folder without the file: nothing can be made.
    unlink(path_.c_str());
    ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
    EXPECT_FALSE(HighscoreWriteFile(path_.c_str(), table));
    chmod(dir_.c_str(), 0700);
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// A highscore.dat that is a link keeps being one: the file it names is the one replaced.
TEST_F(HighscoreFileTest, ALinkIsFollowedToTheFileItNames) {
    ASSERT_EQ(mkdir((dir_ + "/saves").c_str(), 0700), 0);
    const std::string target = dir_ + "/saves/scores.txt";
#ifdef _WIN32
    if (symlink("saves/scores.txt", path_.c_str()) != 0) GTEST_SKIP() << "no symbolic links here (Wine makes none)";
#else
    ASSERT_EQ(symlink("saves/scores.txt", path_.c_str()), 0);
#endif
    const int32_t first[HIGHSCORE_COUNT] = {10, 0, 0, 0, 0};
    // A link to nothing yet: the file it names is made.
    ASSERT_TRUE(HighscoreWriteFile(path_.c_str(), first));
    const int32_t second[HIGHSCORE_COUNT] = {20, 10, 0, 0, 0};
    ASSERT_TRUE(HighscoreWriteFile(path_.c_str(), second));
    struct stat info;
    ASSERT_EQ(lstat(path_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Read(), "20;10;0;0;0;");
    int32_t table[HIGHSCORE_COUNT] = {};
    ASSERT_TRUE(HighscoreReadFile(path_.c_str(), table));
    EXPECT_EQ(Table(table), (std::vector<int32_t>{20, 10, 0, 0, 0}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"highscore.dat", "saves"}));
    // A loop of links is no file.
    unlink(path_.c_str());
    ASSERT_EQ(symlink("highscore.dat", path_.c_str()), 0);
    EXPECT_FALSE(HighscoreWriteFile(path_.c_str(), second));
}

#ifndef _WIN32
// Runs body in a child process and returns its exit status (-1 when it did not exit); what it wrote
// to stderr comes back through a pipe in errors (a file could fall under the limits the body sets).
template <typename BODY>
int InChild(BODY body, std::string& errors) {
    int out[2];
    if (pipe(out) != 0) return -1;
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        dup2(out[1], 2);
        const int status = body();
        fflush(nullptr);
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
#endif

// The reason given is the system's own, not a guess.
TEST_F(HighscoreFileTest, FullDiskLeavesTheOldFileIntactAndSaysWhy) {
#ifdef _WIN32
    GTEST_SKIP() << "a full disk is played with setrlimit in a forked child, which Windows has neither of";
#else
    Write("900;800;700;600;500;");
    // In a child, since the file size limit is process-wide: no byte may be written, as on a full disk.
    std::string errors;
    const int status = InChild(
        [this] {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {0, 0};
            setrlimit(RLIMIT_FSIZE, &limit);
            const int32_t table[HIGHSCORE_COUNT] = {7777, 0, 0, 0, 0};
            return HighscoreWriteFile(path_.c_str(), table) ? 1 : 0;
        },
        errors);
    EXPECT_EQ(status, 0) << "the write claimed success";
    EXPECT_EQ(errors, "velmora: " + path_ + " not saved: cannot write the new file: File too large\n");
    EXPECT_EQ(Read(), "900;800;700;600;500;");
    EXPECT_EQ(Entries(), std::vector<std::string>{"highscore.dat"});
#endif
}

// The result scene's filing, in the folder the game runs in. A file the parse passed over anything in is
// kept whole as highscore.dat.bad before its first rewrite, with one line; a byte order mark alone is
// no loss. A copy that cannot be made leaves the file as it was.
TEST_F(HighscoreFileTest, AnythingTheReadingPassedOverIsKeptBesideTheFileBeforeItsRewrite) {
    ASSERT_TRUE(scratch_.Enter());
    struct {
        const char* name;
        std::string before;
        int32_t run;
        std::string after;
        bool kept;
    } cases[] = {
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF" "5;4;3;2;1;", 3, "5;4;3;3;2;", false},
        {"UTF-16", Utf16("50;40;", true), 45, "50;45;40;0;0;", false},
        {"a NUL in a piece", std::string("5;4\0 3;2;1;", 11), 1, "5;1;0;0;0;", true},
        {"a note after the table", "9;8;7;6;5;\nmy best game was on Sunday", 1, "9;8;7;6;5;", true},
        {"a sixth number", "9;8;7;6;5;4;", 1, "9;8;7;6;5;", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink("highscore.dat.bad");
        Write(c.before);
        std::fill(highscores, highscores + HIGHSCORE_COUNT, 0);
        testing::internal::CaptureStderr();
        HighscoreFileScore(c.run);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Read(), c.after);
        if (c.kept) {
            EXPECT_EQ(FileReadAll("highscore.dat.bad"), c.before);
            EXPECT_EQ(errors, "velmora: highscore.dat held more than a table of scores: the old file is kept as "
                              "highscore.dat.bad\n");
        } else {
            EXPECT_NE(access("highscore.dat.bad", F_OK), 0);
            EXPECT_EQ(errors, "");
        }
        // Rewritten, the file holds nothing more to keep: the next result says nothing and keeps the copy.
        testing::internal::CaptureStderr();
        HighscoreFileScore(0);
        errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, "");
        EXPECT_EQ(Read(), c.after);
        if (c.kept) {
            EXPECT_EQ(FileReadAll("highscore.dat.bad"), c.before);
        }
    }

    // A folder in the copy's place: no copy, so the file keeps what it had.
    unlink("highscore.dat.bad");
    ASSERT_EQ(mkdir("highscore.dat.bad", 0700), 0);
    Write("5;x;4;");
    testing::internal::CaptureStderr();
    HighscoreFileScore(9);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read(), "5;x;4;");
    EXPECT_NE(errors.find("velmora: highscore.dat not saved: it holds more than a table of scores, and the copy "
                          "highscore.dat.bad could not be made: not a regular file"),
              std::string::npos)
        << errors;
    ASSERT_EQ(rmdir("highscore.dat.bad"), 0);
    ASSERT_TRUE(scratch_.Leave());
}

#ifndef _WIN32
// Two games at their result scenes at once: while one holds the file (here this test, which files a
// score of 500 meanwhile), the other waits, then reads what the first one wrote, so neither score is lost.
TEST_F(HighscoreFileTest, TwoGamesFilingAtOnceLoseNoScore) {
    ASSERT_TRUE(scratch_.Enter());
    Write("100;0;0;0;0;");
    PLATFORM_FILE_LOCK lock = {};
    ASSERT_EQ(PlatformFileLock("highscore.dat", &lock), PLATFORM_FILE_OK);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    fflush(nullptr);
    const pid_t other = fork();
    if (other == 0) {
        // The other game: its result scene files 300.
        close(ready[0]);
        const bool told = write(ready[1], "r", 1) == 1;
        std::fill(highscores, highscores + HIGHSCORE_COUNT, 0);
        HighscoreFileScore(300);
        _exit(told ? 0 : 1);
    }
    ASSERT_GT(other, 0);
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // Long enough for the other game to have read and written, had it not waited.
    usleep(300 * 1000);
    EXPECT_EQ(Read(), "100;0;0;0;0;") << "the other game wrote while this one held the file";
    int32_t table[HIGHSCORE_COUNT] = {};
    ASSERT_TRUE(HighscoreReadFile("highscore.dat", table));
    HighscoreMerge(table, 500);
    ASSERT_TRUE(HighscoreWriteFile("highscore.dat", table));
    PlatformFileUnlock(&lock);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(), "500;300;100;0;0;");
    EXPECT_EQ(Entries(), std::vector<std::string>{"highscore.dat"}) << "the lock file stayed";
    ASSERT_TRUE(scratch_.Leave());
}

#else
// Declared by hand: the Windows headers would turn the game's WM_ and VK_ constants into macros.
extern "C" __declspec(dllimport) unsigned long __stdcall GetModuleFileNameA(void* module, char* name,
                                                                            unsigned long size);

// The other game of TwoGamesFilingAtOnceLoseNoScore, started by it as a process of its own: holds the
// file named by VELMORA_HOLD while it files 500, slowly, and says when it has read it with a file beside.
TEST(HighscoreOtherGame, HoldsTheFileWhileItFiles) {
    const char* path = getenv("VELMORA_HOLD");
    if (!path || !path[0]) GTEST_SKIP() << "run only by TwoGamesFilingAtOnceLoseNoScore";
    PLATFORM_FILE_LOCK lock = {};
    ASSERT_EQ(PlatformFileLock(path, &lock), PLATFORM_FILE_OK);
    int32_t table[HIGHSCORE_COUNT] = {};
    ASSERT_TRUE(HighscoreReadFile(path, table));
    FileWriteAll(std::string(path) + ".held", "");
    // Long enough for the first game to read and write, had it not waited: its score would then be lost.
    usleep(300 * 1000);
    HighscoreMerge(table, 500);
    ASSERT_TRUE(HighscoreWriteFile(path, table));
    PlatformFileUnlock(&lock);
}

// Windows has no fork: the other game is this program again, holding the file, while this one files 300.
TEST_F(HighscoreFileTest, TwoGamesFilingAtOnceLoseNoScore) {
    Write("100;0;0;0;0;");
    char self[1024];
    const unsigned long length = GetModuleFileNameA(nullptr, self, sizeof self);
    ASSERT_TRUE(length > 0 && length < sizeof self);
    const std::string quoted = std::string("\"") + self + "\"";
    const char* args[] = {quoted.c_str(), "--gtest_filter=HighscoreOtherGame.*", nullptr};
    ASSERT_EQ(_putenv_s("VELMORA_HOLD", path_.c_str()), 0);
    const intptr_t other = _spawnv(_P_NOWAIT, self, args);
    _putenv_s("VELMORA_HOLD", "");
    ASSERT_NE(other, -1);
    for (int i = 0; i < 200 && access((path_ + ".held").c_str(), F_OK) != 0; i++) usleep(50 * 1000);
    ASSERT_EQ(access((path_ + ".held").c_str(), F_OK), 0) << "the other game never held the file";
    ASSERT_TRUE(scratch_.Enter());
    std::fill(highscores, highscores + HIGHSCORE_COUNT, 0);
    HighscoreFileScore(300);
    ASSERT_TRUE(scratch_.Leave());
    int status = -1;
    ASSERT_EQ(_cwait(&status, other, 0), other);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read(), "500;300;100;0;0;");
    unlink((path_ + ".held").c_str());
    EXPECT_EQ(Entries(), std::vector<std::string>{"highscore.dat"}) << "the lock file stayed";
}
#endif

#ifndef _WIN32
// A game that never lets go (stopped in a debugger, say) costs the other one a wait of seconds, not
// its score: it files without the lock and says so.
TEST_F(HighscoreFileTest, AHoldThatNeverEndsIsWaitedOutAndSaid) {
    ASSERT_TRUE(scratch_.Enter());
    Write("100;0;0;0;0;");
    PLATFORM_FILE_LOCK lock = {};
    ASSERT_EQ(PlatformFileLock("highscore.dat", &lock), PLATFORM_FILE_OK);
    std::string errors;
    const int status = InChild(
        [] {
            std::fill(highscores, highscores + HIGHSCORE_COUNT, 0);
            HighscoreFileScore(300);
            return 0;
        },
        errors);
    PlatformFileUnlock(&lock);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "velmora: highscore.dat not locked: cannot lock it: another game has held highscore.dat.lock "
                      "for 5 s\n");
    EXPECT_EQ(Read(), "300;100;0;0;0;");
    ASSERT_TRUE(scratch_.Leave());
}
#endif

TEST_F(HighscoreFileTest, ReplacementKeepsThePlayersPermissions) {
    Write("1;2;3;4;5;");
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    const int32_t table[HIGHSCORE_COUNT] = {6, 5, 4, 3, 2};
    ASSERT_TRUE(HighscoreWriteFile(path_.c_str(), table));
    struct stat st;
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(static_cast<unsigned>(st.st_mode & 0777), ModeKept(0640));
    EXPECT_EQ(Read(), "6;5;4;3;2;");
}

}  // namespace
