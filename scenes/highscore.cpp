// The five best scores and "highscore.dat": reading its first word, filing a score, replacing the file safely.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/platform.h"
#include "scenes/scenes.h"

int32_t highscores[HIGHSCORE_COUNT];

static const char* const HIGHSCORE_PATH = "highscore.dat";

static bool HighscoreIsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

static void HighscorePieceStart(HIGHSCORE_READER& reader) {
    reader.pieceEmpty = true;
    reader.pieceDigitsOnly = true;
    reader.pieceTooLarge = false;
    reader.pieceValue = 0;
}

// An empty piece, one with any other character (a sign included) or one beyond 32 bits is skipped.
static void HighscorePieceEnd(HIGHSCORE_READER& reader, int32_t table[HIGHSCORE_COUNT]) {
    if (!reader.pieceEmpty && reader.pieceDigitsOnly && !reader.pieceTooLarge) {
        table[reader.stored++] = static_cast<int32_t>(reader.pieceValue);
        if (reader.stored >= HIGHSCORE_COUNT) reader.done = true;
    }
    HighscorePieceStart(reader);
}

void HighscoreReaderStart(HIGHSCORE_READER& reader) {
    reader.stored = 0;
    reader.inWord = false;
    reader.done = false;
    HighscorePieceStart(reader);
}

void HighscoreReaderFeed(HIGHSCORE_READER& reader, const char* bytes, size_t count, int32_t table[HIGHSCORE_COUNT]) {
    for (size_t n = 0; n < count && !reader.done; n++) {
        const char ch = bytes[n];
        if (HighscoreIsBlank(ch)) {
            // Leading blanks are skipped; the first blank after the word ends the reading.
            if (reader.inWord) {
                HighscorePieceEnd(reader, table);
                reader.done = true;
            }
            continue;
        }
        reader.inWord = true;
        if (ch == ';') {
            HighscorePieceEnd(reader, table);
            continue;
        }
        reader.pieceEmpty = false;
        if (ch < '0' || ch > '9') {
            reader.pieceDigitsOnly = false;
        } else if (reader.pieceDigitsOnly && !reader.pieceTooLarge) {
            reader.pieceValue = reader.pieceValue * 10 + (ch - '0');
            if (reader.pieceValue > INT32_MAX) reader.pieceTooLarge = true;
        }
    }
}

void HighscoreReaderFinish(HIGHSCORE_READER& reader, int32_t table[HIGHSCORE_COUNT]) {
    // The text may end inside a piece that had no ";" after it.
    if (!reader.done) HighscorePieceEnd(reader, table);
    reader.done = true;
}

void HighscoreParse(const char* text, size_t length, int32_t table[HIGHSCORE_COUNT]) {
    HIGHSCORE_READER reader;
    HighscoreReaderStart(reader);
    HighscoreReaderFeed(reader, text, length, table);
    HighscoreReaderFinish(reader, table);
}

void HighscoreMerge(int32_t table[HIGHSCORE_COUNT], int32_t newScore) {
    int32_t all[HIGHSCORE_COUNT + 1];
    std::copy(table, table + HIGHSCORE_COUNT, all);
    all[HIGHSCORE_COUNT] = newScore;
    std::sort(all, all + HIGHSCORE_COUNT + 1, std::greater<int32_t>());
    std::copy(all, all + HIGHSCORE_COUNT, table);
}

size_t HighscoreFormat(const int32_t table[HIGHSCORE_COUNT], char out[HIGHSCORE_TEXT_MAX]) {
    size_t length = 0;
    out[0] = '\0';
    for (int n = 0; n < HIGHSCORE_COUNT; n++) {
        // Five 32-bit numbers with their ";" take at most 60 bytes, so this never truncates.
        const int written = std::snprintf(out + length, HIGHSCORE_TEXT_MAX - length, "%d;", table[n]);
        if (written < 0) break;
        length += static_cast<size_t>(written);
    }
    return length;
}

bool HighscoreReadFile(const char* path, int32_t table[HIGHSCORE_COUNT]) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    // Read into a copy, so that a read error halfway leaves the table as it was.
    int32_t loaded[HIGHSCORE_COUNT];
    std::copy(table, table + HIGHSCORE_COUNT, loaded);
    HIGHSCORE_READER reader;
    HighscoreReaderStart(reader);
    char buffer[512];
    while (!reader.done) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got == 0) break;
        HighscoreReaderFeed(reader, buffer, got, loaded);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return false;
    HighscoreReaderFinish(reader, loaded);
    std::copy(loaded, loaded + HIGHSCORE_COUNT, table);
    return true;
}

// The new table replaces the old file in one step: a crash or a full disk leaves either the old
// table or the new one, never half.
bool HighscoreWriteFile(const char* path, const int32_t table[HIGHSCORE_COUNT]) {
    char text[HIGHSCORE_TEXT_MAX];
    const size_t length = HighscoreFormat(table, text);
    return PlatformFileReplace(path, text, length);
}

void HighscoreLoad() { HighscoreReadFile(HIGHSCORE_PATH, highscores); }

void HighscoreSave() { HighscoreWriteFile(HIGHSCORE_PATH, highscores); }
