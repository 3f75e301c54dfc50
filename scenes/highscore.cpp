// The five best scores and "highscore.dat": reading its first word, filing a score, replacing the file safely.
#include <algorithm>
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

// The game writes at most 60 bytes; a hand-edited file gets room to spare, a huge one is no table.
constexpr size_t HIGHSCORE_FILE_MAX = 65536;
static char highscore_file_bytes[HIGHSCORE_FILE_MAX];

// Set when the last load found a file far too large to be a table: it is the player's, and not replaced.
static bool highscore_file_kept;

static PLATFORM_FILE_RESULT HighscoreFileLoad(const char* path, int32_t table[HIGHSCORE_COUNT]) {
    size_t size = 0;
    const PLATFORM_FILE_RESULT result =
        PlatformFileRead(path, highscore_file_bytes, sizeof highscore_file_bytes, &size);
    if (result == PLATFORM_FILE_OK) HighscoreParse(highscore_file_bytes, size, table);
    return result;
}

bool HighscoreReadFile(const char* path, int32_t table[HIGHSCORE_COUNT]) {
    return HighscoreFileLoad(path, table) == PLATFORM_FILE_OK;
}

// Replaced whole (a crash or a full disk leaves the old table or the new one, never half); a link is
// followed to the player's own file, and a file they made read-only keeps its table.
bool HighscoreWriteFile(const char* path, const int32_t table[HIGHSCORE_COUNT]) {
    char text[HIGHSCORE_TEXT_MAX];
    const size_t length = HighscoreFormat(table, text);
    const PLATFORM_FILE_RESULT result = PlatformFileReplace(path, text, length);
    if (result == PLATFORM_FILE_OK) return true;
    std::fprintf(stderr, "velmora: %s not saved: %s\n", path, PlatformFileResultText(result));
    return false;
}

void HighscoreLoad() {
    const PLATFORM_FILE_RESULT result = HighscoreFileLoad(HIGHSCORE_PATH, highscores);
    highscore_file_kept = result == PLATFORM_FILE_TOO_LARGE;
    if (result != PLATFORM_FILE_OK && result != PLATFORM_FILE_MISSING)
        std::fprintf(stderr, "velmora: %s not read: %s\n", HIGHSCORE_PATH, PlatformFileResultText(result));
}

void HighscoreSave() {
    if (highscore_file_kept) {
        std::fprintf(stderr, "velmora: %s not saved: too large to be a table of scores\n", HIGHSCORE_PATH);
        return;
    }
    HighscoreWriteFile(HIGHSCORE_PATH, highscores);
}
