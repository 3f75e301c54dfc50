// The five best scores and "highscore.dat": reading its first word, filing a score, replacing the file safely.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/platform.h"
#include "scenes/scenes.h"

int32_t highscores[HIGHSCORE_COUNT];

static const char* const HIGHSCORE_FILE_NAME = "highscore.dat";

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
    } else if (!reader.pieceEmpty) {
        reader.skipped = true;
    }
    HighscorePieceStart(reader);
}

void HighscoreReaderStart(HIGHSCORE_READER& reader) {
    reader.stored = 0;
    reader.inWord = false;
    reader.done = false;
    reader.skipped = false;
    reader.form = HIGHSCORE_TEXT_UNSEEN;
    reader.headCount = 0;
    reader.unitHalf = false;
    reader.unitFirst = 0;
    HighscorePieceStart(reader);
}

// One character of the text, after any byte order mark.
static void HighscoreCharacter(HIGHSCORE_READER& reader, char ch, int32_t table[HIGHSCORE_COUNT]) {
    if (reader.done) {
        // Past the table: only what the reading has no use for, yet the player may want back.
        if (!HighscoreIsBlank(ch) && ch != ';') reader.skipped = true;
        return;
    }
    if (HighscoreIsBlank(ch)) {
        // Leading blanks are skipped; the first blank after the word ends the reading.
        if (reader.inWord) {
            HighscorePieceEnd(reader, table);
            reader.done = true;
        }
        return;
    }
    reader.inWord = true;
    if (ch == ';') {
        HighscorePieceEnd(reader, table);
        return;
    }
    reader.pieceEmpty = false;
    if (ch < '0' || ch > '9') {
        reader.pieceDigitsOnly = false;
    } else if (reader.pieceDigitsOnly && !reader.pieceTooLarge) {
        reader.pieceValue = reader.pieceValue * 10 + (ch - '0');
        if (reader.pieceValue > INT32_MAX) reader.pieceTooLarge = true;
    }
}

// A UTF-16 unit outside ASCII is no digit, blank or ";": it stands for itself as any other character.
static constexpr char HIGHSCORE_OTHER_CHARACTER = '\x7f';

static void HighscoreHeadRelease(HIGHSCORE_READER& reader, int32_t table[HIGHSCORE_COUNT]) {
    reader.form = HIGHSCORE_TEXT_BYTES;
    for (int32_t i = 0; i < reader.headCount; i++) HighscoreCharacter(reader, static_cast<char>(reader.head[i]), table);
    reader.headCount = 0;
}

// The first bytes are held until they are a whole byte order mark or cannot be one.
static void HighscoreHeadByte(HIGHSCORE_READER& reader, uint8_t byte, int32_t table[HIGHSCORE_COUNT]) {
    static const uint8_t utf8[3] = {0xEF, 0xBB, 0xBF};
    static const uint8_t littleEnd[2] = {0xFF, 0xFE};
    static const uint8_t bigEnd[2] = {0xFE, 0xFF};
    reader.head[reader.headCount++] = byte;
    const size_t n = static_cast<size_t>(reader.headCount);
    const bool maybeUtf8 = std::memcmp(reader.head, utf8, n) == 0;
    const bool maybeLittle = n <= 2 && std::memcmp(reader.head, littleEnd, n) == 0;
    const bool maybeBig = n <= 2 && std::memcmp(reader.head, bigEnd, n) == 0;
    if (maybeUtf8 && n == 3) reader.form = HIGHSCORE_TEXT_BYTES;
    else if (maybeLittle && n == 2) reader.form = HIGHSCORE_TEXT_UTF16LE;
    else if (maybeBig && n == 2) reader.form = HIGHSCORE_TEXT_UTF16BE;
    else if (maybeUtf8 || maybeLittle || maybeBig) return;
    else return HighscoreHeadRelease(reader, table);
    reader.headCount = 0;
}

void HighscoreReaderFeed(HIGHSCORE_READER& reader, const char* bytes, size_t count, int32_t table[HIGHSCORE_COUNT]) {
    for (size_t n = 0; n < count; n++) {
        const uint8_t byte = static_cast<uint8_t>(bytes[n]);
        if (reader.form == HIGHSCORE_TEXT_UNSEEN) {
            HighscoreHeadByte(reader, byte, table);
        } else if (reader.form == HIGHSCORE_TEXT_BYTES) {
            HighscoreCharacter(reader, static_cast<char>(byte), table);
        } else if (!reader.unitHalf) {
            reader.unitFirst = byte;
            reader.unitHalf = true;
        } else {
            reader.unitHalf = false;
            const uint32_t unit = reader.form == HIGHSCORE_TEXT_UTF16LE ? (static_cast<uint32_t>(byte) << 8) | reader.unitFirst
                                                                        : (static_cast<uint32_t>(reader.unitFirst) << 8) | byte;
            HighscoreCharacter(reader, unit < 0x80 ? static_cast<char>(unit) : HIGHSCORE_OTHER_CHARACTER, table);
        }
    }
}

void HighscoreReaderFinish(HIGHSCORE_READER& reader, int32_t table[HIGHSCORE_COUNT]) {
    // A text shorter than a byte order mark is read as it is; a UTF-16 text may end in half a unit.
    if (reader.form == HIGHSCORE_TEXT_UNSEEN) HighscoreHeadRelease(reader, table);
    if (reader.unitHalf) HighscoreCharacter(reader, HIGHSCORE_OTHER_CHARACTER, table);
    reader.unitHalf = false;
    // The text may end inside a piece that had no ";" after it.
    if (!reader.done) HighscorePieceEnd(reader, table);
    reader.done = true;
}

bool HighscoreParse(const char* text, size_t length, int32_t table[HIGHSCORE_COUNT]) {
    HIGHSCORE_READER reader;
    HighscoreReaderStart(reader);
    HighscoreReaderFeed(reader, text, length, table);
    HighscoreReaderFinish(reader, table);
    return reader.skipped;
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
static size_t highscore_file_size;

// Set when the last load found a file far too large to be a table: it is the player's, and not replaced.
static bool highscore_file_kept;
// Set when the last load passed over something in the file: its bytes are kept in highscore.dat.bad
// before the table replaces them.
static bool highscore_file_skipped;

static PLATFORM_FILE_RESULT HighscoreFileLoad(const char* path, int32_t table[HIGHSCORE_COUNT]) {
    highscore_file_size = 0;
    highscore_file_skipped = false;
    const PLATFORM_FILE_RESULT result =
        PlatformFileRead(path, highscore_file_bytes, sizeof highscore_file_bytes, &highscore_file_size);
    if (result == PLATFORM_FILE_OK) highscore_file_skipped = HighscoreParse(highscore_file_bytes, highscore_file_size, table);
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

// The file beside a working-directory rom/, else in the player's own folder; with no such folder
// the table is neither read nor kept, as with a file that cannot be opened.
void HighscoreLoad() {
    char path[FILES_PATH_MAX];
    if (!UserFilePath(HIGHSCORE_FILE_NAME, path, sizeof path)) return;
    const PLATFORM_FILE_RESULT result = HighscoreFileLoad(path, highscores);
    highscore_file_kept = result == PLATFORM_FILE_TOO_LARGE;
    if (result != PLATFORM_FILE_OK && result != PLATFORM_FILE_MISSING)
        std::fprintf(stderr, "velmora: %s not read: %s\n", path, PlatformFileResultText(result));
}

// The loaded file as it was, beside it; false (and said on stderr) when it could not be kept.
static bool HighscoreKeepOld(const char* path) {
    char kept[FILES_PATH_MAX + 8];
    const int written = std::snprintf(kept, sizeof kept, "%s.bad", path);
    PLATFORM_FILE_RESULT result = PLATFORM_FILE_FAILED;
    if (written > 0 && static_cast<size_t>(written) < sizeof kept)
        result = PlatformFileReplace(kept, highscore_file_bytes, highscore_file_size);
    if (result != PLATFORM_FILE_OK) {
        std::fprintf(stderr, "velmora: %s not saved: it holds more than a table of scores, and the copy %s "
                             "could not be made: %s\n", path, kept, PlatformFileResultText(result));
        return false;
    }
    std::fprintf(stderr, "velmora: %s held more than a table of scores: the old file is kept as %s\n", path, kept);
    highscore_file_skipped = false;
    return true;
}

void HighscoreSave() {
    char path[FILES_PATH_MAX];
    if (!UserFilePath(HIGHSCORE_FILE_NAME, path, sizeof path)) return;
    if (highscore_file_kept) {
        std::fprintf(stderr, "velmora: %s not saved: too large to be a table of scores\n", path);
        return;
    }
    // Nothing the player had goes without a copy.
    if (highscore_file_skipped && !HighscoreKeepOld(path)) return;
    HighscoreWriteFile(path, highscores);
}

void HighscoreFileScore(int32_t newScore) {
    char path[FILES_PATH_MAX];
    PLATFORM_FILE_LOCK lock = {};
    if (UserFilePath(HIGHSCORE_FILE_NAME, path, sizeof path)) {
        // Without the lock (a read-only folder, or another game that keeps it far too long) the score is
        // still filed: a table that may miss another game's score beats one that surely misses this one.
        const PLATFORM_FILE_RESULT locked = PlatformFileLock(path, &lock);
        if (locked != PLATFORM_FILE_OK && locked != PLATFORM_FILE_READ_ONLY)
            std::fprintf(stderr, "velmora: %s not locked: %s\n", path, PlatformFileResultText(locked));
    }
    HighscoreLoad();
    HighscoreMerge(highscores, newScore);
    HighscoreSave();
    PlatformFileUnlock(&lock);
}
