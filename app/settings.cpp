// The settings file: the player's master volume, mute and window, read at start-up and merged into the file at exit.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "audio/audio.h"
#include "platform/platform.h"

SETTINGS settings = SettingsDefaults();

// What the file held at start-up, so an unchanged run leaves it (or its absence) alone.
static SETTINGS settings_loaded = SettingsDefaults();
static bool settings_file_kept;

SETTINGS SettingsDefaults() {
    SETTINGS s;
    s.volume = AUDIO_MASTER_LEVEL_MAX;
    s.mute = false;
    s.fullscreen = false;
    s.windowWidth = CLIENT_WIDTH;
    s.windowHeight = CLIENT_HEIGHT;
    return s;
}

bool SettingsEqual(const SETTINGS& a, const SETTINGS& b) { return SettingsChanged(a, b) == 0; }

// A whole decimal number within [low, high], nothing else on the value.
static bool SettingsNumber(const char* text, size_t length, int32_t low, int32_t high, int32_t* value) {
    if (length == 0 || length > 9) return false;
    int64_t v = 0;
    for (size_t i = 0; i < length; i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (v < low || v > high) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

static bool SettingsIsBlank(char c) { return c == ' ' || c == '\t'; }

// Shown in a message: printable characters only, cut short, so a binary file cannot garble the terminal.
static void SettingsQuote(const char* text, size_t length, char* out, size_t capacity) {
    size_t n = 0;
    for (size_t i = 0; i < length && n + 4 < capacity; i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out[n++] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (n < length && n + 4 <= capacity) {
        out[n++] = '.';
        out[n++] = '.';
        out[n++] = '.';
    }
    out[n] = '\0';
}

struct SETTINGS_KEY {
    const char* name;
    int32_t low, high;
    int32_t SETTINGS::*number;  // or, for a flag,
    bool SETTINGS::*flag;
};

static const SETTINGS_KEY settings_keys[] = {
    {"volume", 0, AUDIO_MASTER_LEVEL_MAX, &SETTINGS::volume, nullptr},
    {"mute", 0, 1, nullptr, &SETTINGS::mute},
    {"fullscreen", 0, 1, nullptr, &SETTINGS::fullscreen},
    {"window_width", SETTINGS_WINDOW_MIN_WIDTH, SETTINGS_WINDOW_MAX_SIDE, &SETTINGS::windowWidth, nullptr},
    {"window_height", SETTINGS_WINDOW_MIN_HEIGHT, SETTINGS_WINDOW_MAX_SIDE, &SETTINGS::windowHeight, nullptr},
};
constexpr int32_t SETTINGS_KEY_COUNT = static_cast<int32_t>(sizeof settings_keys / sizeof settings_keys[0]);

static int32_t SettingsValueOf(const SETTINGS_KEY& key, const SETTINGS& s) {
    return key.number ? s.*key.number : (s.*key.flag ? 1 : 0);
}

uint32_t SettingsChanged(const SETTINGS& a, const SETTINGS& b) {
    uint32_t keys = 0;
    for (int32_t k = 0; k < SETTINGS_KEY_COUNT; k++) {
        if (SettingsValueOf(settings_keys[k], a) != SettingsValueOf(settings_keys[k], b)) keys |= 1u << k;
    }
    return keys;
}

// Where one line's parts are, as offsets into it.
struct SETTINGS_LINE_PARTS {
    int32_t key;  // index into settings_keys; -1 for none of ours
    size_t valueStart, valueEnd;
};

// One line: nullptr when it was taken (or is blank or a comment), else why it was not.
static const char* SettingsLine(const char* text, size_t length, SETTINGS& out, SETTINGS_LINE_PARTS& parts,
                                char* detail, size_t detailSize) {
    parts.key = -1;
    parts.valueStart = parts.valueEnd = 0;
    detail[0] = '\0';
    const char* line = text;
    while (length > 0 && SettingsIsBlank(line[0])) {
        line++;
        length--;
    }
    while (length > 0 && SettingsIsBlank(line[length - 1])) length--;
    if (length == 0 || line[0] == '#') return nullptr;
    const char* equals = static_cast<const char*>(std::memchr(line, '=', length));
    if (!equals) {
        SettingsQuote(line, length, detail, detailSize);
        return "not key=value";
    }
    size_t keyLength = static_cast<size_t>(equals - line);
    while (keyLength > 0 && SettingsIsBlank(line[keyLength - 1])) keyLength--;
    const char* value = equals + 1;
    size_t valueLength = length - static_cast<size_t>(value - line);
    while (valueLength > 0 && SettingsIsBlank(value[0])) {
        value++;
        valueLength--;
    }
    for (int32_t k = 0; k < SETTINGS_KEY_COUNT; k++) {
        const SETTINGS_KEY& key = settings_keys[k];
        if (std::strlen(key.name) != keyLength || std::memcmp(key.name, line, keyLength) != 0) continue;
        parts.key = k;
        parts.valueStart = static_cast<size_t>(value - text);
        parts.valueEnd = parts.valueStart + valueLength;
        int32_t number = 0;
        if (!SettingsNumber(value, valueLength, key.low, key.high, &number)) {
            char shown[48];
            SettingsQuote(value, valueLength, shown, sizeof shown);
            std::snprintf(detail, detailSize, "%s=%s (%d to %d)", key.name, shown, key.low, key.high);
            return "bad value";
        }
        if (key.number) out.*key.number = number;
        else out.*key.flag = number != 0;
        return nullptr;
    }
    SettingsQuote(line, keyLength, detail, detailSize);
    return "unknown key";
}

// ---- The file's text as a run of units: bytes, or the 16-bit units of a UTF-16 file, so that the
// lines are found and rewritten alike in either form and written back in the form they came in.
enum SETTINGS_TEXT_FORM : int32_t {
    SETTINGS_TEXT_BYTES,
    SETTINGS_TEXT_UTF8_MARKED,  // bytes after a UTF-8 byte order mark
    SETTINGS_TEXT_UTF16LE,
    SETTINGS_TEXT_UTF16BE,
};

// Room for the file as read and for what a rewrite adds: a changed value grows by a few digits on
// at most one line per key, and each key the file lacks takes one line.
constexpr size_t SETTINGS_UNITS_MAX = SETTINGS_FILE_MAX + 512;

struct SETTINGS_TEXT {
    SETTINGS_TEXT_FORM form;
    uint16_t units[SETTINGS_UNITS_MAX];
    size_t count;
    bool oddByte;  // UTF-16: a last byte with no pair, kept after the units as it was
    uint8_t lastByte;
};

static SETTINGS_TEXT settings_text;
static SETTINGS_TEXT settings_rewritten;
static char settings_file_bytes[SETTINGS_FILE_MAX];
static char settings_line[SETTINGS_FILE_MAX];
static char settings_out_bytes[2 * SETTINGS_UNITS_MAX + 3];

static void SettingsTextDecode(const char* bytes, size_t length, SETTINGS_TEXT& text) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes);
    text.count = 0;
    text.oddByte = false;
    if (length > SETTINGS_FILE_MAX) length = SETTINGS_FILE_MAX;
    if (length >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const bool little = b[0] == 0xFF;
        text.form = little ? SETTINGS_TEXT_UTF16LE : SETTINGS_TEXT_UTF16BE;
        for (size_t i = 2; i + 1 < length; i += 2) {
            const uint16_t first = b[i], second = b[i + 1];
            text.units[text.count++] = static_cast<uint16_t>(little ? first | (second << 8) : (first << 8) | second);
        }
        text.oddByte = length % 2 == 1;
        text.lastByte = b[length - 1];
        return;
    }
    size_t at = 0;
    text.form = SETTINGS_TEXT_BYTES;
    if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        text.form = SETTINGS_TEXT_UTF8_MARKED;
        at = 3;
    }
    for (; at < length; at++) text.units[text.count++] = b[at];
}

// Back into bytes, with the mark the text came with; returns the length.
static size_t SettingsTextEncode(const SETTINGS_TEXT& text, char* out) {
    size_t n = 0;
    if (text.form == SETTINGS_TEXT_UTF8_MARKED) {
        out[n++] = static_cast<char>(0xEF);
        out[n++] = static_cast<char>(0xBB);
        out[n++] = static_cast<char>(0xBF);
    }
    if (text.form == SETTINGS_TEXT_UTF16LE || text.form == SETTINGS_TEXT_UTF16BE) {
        const bool little = text.form == SETTINGS_TEXT_UTF16LE;
        out[n++] = static_cast<char>(little ? 0xFF : 0xFE);
        out[n++] = static_cast<char>(little ? 0xFE : 0xFF);
        for (size_t i = 0; i < text.count; i++) {
            const uint16_t u = text.units[i];
            out[n++] = static_cast<char>(little ? u & 0xFF : u >> 8);
            out[n++] = static_cast<char>(little ? u >> 8 : u & 0xFF);
        }
        if (text.oddByte) out[n++] = static_cast<char>(text.lastByte);
        return n;
    }
    for (size_t i = 0; i < text.count; i++) out[n++] = static_cast<char>(text.units[i]);
    return n;
}

// The line starting at unit `start`: its length without the line end, and the length of that end
// (LF, CR LF or a lone CR; 0 at the end of the text).
static size_t SettingsTextLine(const SETTINGS_TEXT& text, size_t start, size_t* endLength) {
    size_t at = start;
    while (at < text.count && text.units[at] != '\n' && text.units[at] != '\r') at++;
    *endLength = 0;
    if (at < text.count) *endLength = text.units[at] == '\r' && at + 1 < text.count && text.units[at + 1] == '\n' ? 2 : 1;
    return at - start;
}

// A line as characters for the parser: a unit beyond one byte is no character the file's keys use.
static const char* SettingsTextLineChars(const SETTINGS_TEXT& text, size_t start, size_t length) {
    for (size_t i = 0; i < length; i++) {
        const uint16_t u = text.units[start + i];
        settings_line[i] = static_cast<char>(u < 0x100 ? u : 0xFF);
    }
    return settings_line;
}

// Parses the decoded text, each bad line said on stderr unless name is nullptr; `last`, when given, receives where each key's last line is (its value's
// units), or a start of SIZE_MAX when the file has none.
static int32_t SettingsTextParse(const SETTINGS_TEXT& text, const char* name, SETTINGS& out,
                                 size_t lastStart[SETTINGS_KEY_COUNT], size_t lastEnd[SETTINGS_KEY_COUNT]) {
    if (lastStart) {
        for (int32_t k = 0; k < SETTINGS_KEY_COUNT; k++) lastStart[k] = lastEnd[k] = SIZE_MAX;
    }
    int32_t skipped = 0;
    int32_t lineNumber = 0;
    size_t at = 0;
    while (at < text.count) {
        size_t endLength = 0;
        const size_t length = SettingsTextLine(text, at, &endLength);
        lineNumber++;
        char detail[96];
        SETTINGS_LINE_PARTS parts;
        const char* reason = SettingsLine(SettingsTextLineChars(text, at, length), length, out, parts, detail, sizeof detail);
        if (reason) {
            skipped++;
            if (name) std::fprintf(stderr, "velmora: %s line %d: %s \"%s\", ignored\n", name, lineNumber, reason, detail);
        }
        if (lastStart && parts.key >= 0) {
            lastStart[parts.key] = at + parts.valueStart;
            lastEnd[parts.key] = at + parts.valueEnd;
        }
        at += length + endLength;
    }
    return skipped;
}

int32_t SettingsParse(const char* text, size_t length, const char* name, SETTINGS& out) {
    SettingsTextDecode(text, length, settings_text);
    return SettingsTextParse(settings_text, name, out, nullptr, nullptr);
}

static const char SETTINGS_HEADER[] = "# Velmora settings: the game changes only the values of its own keys\n";

size_t SettingsFormat(const SETTINGS& s, char out[SETTINGS_TEXT_MAX]) {
    const int n = std::snprintf(out, SETTINGS_TEXT_MAX,
                                "%svolume=%d\nmute=%d\nfullscreen=%d\nwindow_width=%d\nwindow_height=%d\n",
                                SETTINGS_HEADER, s.volume, s.mute ? 1 : 0, s.fullscreen ? 1 : 0, s.windowWidth,
                                s.windowHeight);
    return n < 0 ? 0 : static_cast<size_t>(n) < SETTINGS_TEXT_MAX ? static_cast<size_t>(n) : SETTINGS_TEXT_MAX - 1;
}

// Read through the platform's reader: no waiting on a pipe, regular files within the limit only.
PLATFORM_FILE_RESULT SettingsReadFile(const char* path, SETTINGS& out) {
    size_t length = 0;
    const PLATFORM_FILE_RESULT result = PlatformFileRead(path, settings_file_bytes, sizeof settings_file_bytes, &length);
    if (result != PLATFORM_FILE_OK) return result;
    SettingsParse(settings_file_bytes, length, path, out);
    return PLATFORM_FILE_OK;
}

static void SettingsAppendChars(SETTINGS_TEXT& text, const char* chars, size_t length) {
    for (size_t i = 0; i < length && text.count < SETTINGS_UNITS_MAX; i++)
        text.units[text.count++] = static_cast<uint8_t>(chars[i]);
}

static void SettingsAppendUnits(SETTINGS_TEXT& text, const SETTINGS_TEXT& from, size_t start, size_t end) {
    for (size_t i = start; i < end && text.count < SETTINGS_UNITS_MAX; i++) text.units[text.count++] = from.units[i];
}

// A link is followed to the player's own file, and a file they made read-only stays.
PLATFORM_FILE_RESULT SettingsWriteFile(const char* path, const SETTINGS& s, uint32_t keys) {
    size_t length = 0;
    PLATFORM_FILE_RESULT result = PlatformFileRead(path, settings_file_bytes, sizeof settings_file_bytes, &length);
    if (result != PLATFORM_FILE_OK && result != PLATFORM_FILE_MISSING) return result;
    const bool fresh = result == PLATFORM_FILE_MISSING;
    SettingsTextDecode(settings_file_bytes, fresh ? 0 : length, settings_text);
    size_t lastStart[SETTINGS_KEY_COUNT], lastEnd[SETTINGS_KEY_COUNT];
    // Its bad lines were reported when the game started: read again here only to find the keys.
    SETTINGS ignored = SettingsDefaults();
    SettingsTextParse(settings_text, nullptr, ignored, lastStart, lastEnd);

    SETTINGS_TEXT& out = settings_rewritten;
    out.form = settings_text.form;
    out.count = 0;
    out.oddByte = settings_text.oddByte;
    out.lastByte = settings_text.lastByte;
    if (fresh) SettingsAppendChars(out, SETTINGS_HEADER, sizeof SETTINGS_HEADER - 1);
    // The line end the file uses, for the lines it gets.
    const char* newline = "\n";
    for (size_t i = 0; i < settings_text.count; i++) {
        if (settings_text.units[i] == '\n') break;
        if (settings_text.units[i] == '\r') {
            newline = i + 1 < settings_text.count && settings_text.units[i + 1] == '\n' ? "\r\n" : "\r";
            break;
        }
    }
    size_t copied = 0;
    for (;;) {
        // The next value to change, in the order of the text.
        int32_t next = -1;
        for (int32_t k = 0; k < SETTINGS_KEY_COUNT; k++) {
            if (!(keys & (1u << k)) || lastStart[k] == SIZE_MAX || lastStart[k] < copied) continue;
            if (next < 0 || lastStart[k] < lastStart[next]) next = k;
        }
        if (next < 0) break;
        SettingsAppendUnits(out, settings_text, copied, lastStart[next]);
        char value[16];
        const int n = std::snprintf(value, sizeof value, "%d", SettingsValueOf(settings_keys[next], s));
        SettingsAppendChars(out, value, static_cast<size_t>(n));
        copied = lastEnd[next];
    }
    SettingsAppendUnits(out, settings_text, copied, settings_text.count);
    for (int32_t k = 0; k < SETTINGS_KEY_COUNT; k++) {
        if (!(keys & (1u << k)) || lastStart[k] != SIZE_MAX) continue;
        if (out.count > 0 && out.units[out.count - 1] != '\n' && out.units[out.count - 1] != '\r')
            SettingsAppendChars(out, newline, std::strlen(newline));
        char line[48];
        const int n = std::snprintf(line, sizeof line, "%s=%d%s", settings_keys[k].name,
                                    SettingsValueOf(settings_keys[k], s), newline);
        SettingsAppendChars(out, line, static_cast<size_t>(n));
    }
    if (out.count >= SETTINGS_UNITS_MAX) return PLATFORM_FILE_TOO_LARGE;
    return PlatformFileReplace(path, settings_out_bytes, SettingsTextEncode(out, settings_out_bytes));
}

// A replay's own volume and mute, which its run takes in place of the file's.
static bool settings_replay_audio;
static int32_t settings_replay_volume;
static bool settings_replay_mute;

void SettingsReplayAudioSet(bool replaying, int32_t volume, bool mute) {
    settings_replay_audio = replaying;
    settings_replay_volume = volume;
    settings_replay_mute = mute;
}

void SettingsLoad() {
    settings = SettingsDefaults();
    // Beside highscore.dat: a working-directory rom/'s folder, else the player's own folder. Without
    // one the defaults stand and nothing is read.
    char path[FILES_PATH_MAX];
    const PLATFORM_FILE_RESULT result = UserFilePath(SETTINGS_PATH, path, sizeof path)
                                            ? SettingsReadFile(path, settings)
                                            : PLATFORM_FILE_MISSING;
    // Something that is not a small file of ours is left where it is, never replaced.
    settings_file_kept = result == PLATFORM_FILE_TOO_LARGE || result == PLATFORM_FILE_NOT_REGULAR;
    if (result != PLATFORM_FILE_OK && result != PLATFORM_FILE_MISSING)
        std::fprintf(stderr, "velmora: %s not read: %s\n", path, PlatformFileResultText(result));
    if (settings_replay_audio) {
        settings.volume = settings_replay_volume;
        settings.mute = settings_replay_mute;
    }
    settings_loaded = settings;
    AudioMasterSet(settings.volume, settings.mute);
    // The window opens as it was left; the platform still shrinks a size the screen cannot hold.
    PLATFORM_WINDOW_PLACEMENT placement;
    placement.fullscreen = settings.fullscreen;
    placement.width = settings.windowWidth;
    placement.height = settings.windowHeight;
    PlatformWindowPlacementSet(placement);
}

static int32_t SettingsClamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

void SettingsSave() {
    // A replay plays the recorded keys again, and a headless run is a test's: the player's file is
    // not theirs to change.
    if (run_options.headless || run_options.replayPath) return;
    settings.volume = audio_master_level;
    settings.mute = audio_master_muted;
    // As the player left the window: the last windowed size, and whether it was fullscreen.
    const PLATFORM_WINDOW_PLACEMENT placement = PlatformWindowPlacementGet();
    settings.fullscreen = placement.fullscreen;
    settings.windowWidth = SettingsClamp(placement.width, SETTINGS_WINDOW_MIN_WIDTH, SETTINGS_WINDOW_MAX_SIDE);
    settings.windowHeight = SettingsClamp(placement.height, SETTINGS_WINDOW_MIN_HEIGHT, SETTINGS_WINDOW_MAX_SIDE);
    // Only what this run changed: another game may have set the rest since this one started.
    const uint32_t changed = SettingsChanged(settings, settings_loaded);
    if (changed == 0) return;
    char path[FILES_PATH_MAX];
    if (!UserFilePath(SETTINGS_PATH, path, sizeof path)) return;
    if (settings_file_kept) {
        std::fprintf(stderr, "velmora: %s not saved: it is not a small settings file\n", path);
        return;
    }
    PLATFORM_FILE_LOCK lock = {};
    const PLATFORM_FILE_RESULT locked = PlatformFileLock(path, &lock);
    if (locked != PLATFORM_FILE_OK && locked != PLATFORM_FILE_READ_ONLY)
        std::fprintf(stderr, "velmora: %s not locked: %s\n", path, PlatformFileResultText(locked));
    const PLATFORM_FILE_RESULT result = SettingsWriteFile(path, settings, changed);
    PlatformFileUnlock(&lock);
    if (result != PLATFORM_FILE_OK) {
        std::fprintf(stderr, "velmora: %s not saved: %s\n", path,
                     result == PLATFORM_FILE_TOO_LARGE ? "it would grow too large to be a settings file"
                                                       : PlatformFileResultText(result));
        return;
    }
    settings_loaded = settings;
}
