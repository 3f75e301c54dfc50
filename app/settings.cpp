// The settings file: the player's master volume, mute and window, read at start-up and written at exit.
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

bool SettingsEqual(const SETTINGS& a, const SETTINGS& b) {
    return a.volume == b.volume && a.mute == b.mute && a.fullscreen == b.fullscreen &&
           a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight;
}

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

static bool SettingsIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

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

// One line: nullptr when it was taken, else why it was not.
static const char* SettingsLine(const char* line, size_t length, SETTINGS& out, char* detail, size_t detailSize) {
    while (length > 0 && SettingsIsBlank(line[0])) {
        line++;
        length--;
    }
    while (length > 0 && SettingsIsBlank(line[length - 1])) length--;
    detail[0] = '\0';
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
    for (const SETTINGS_KEY& key : settings_keys) {
        if (std::strlen(key.name) != keyLength || std::memcmp(key.name, line, keyLength) != 0) continue;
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

int32_t SettingsParse(const char* text, size_t length, const char* name, SETTINGS& out) {
    int32_t skipped = 0;
    size_t at = 0;
    int32_t lineNumber = 0;
    while (at < length) {
        const char* end = static_cast<const char*>(std::memchr(text + at, '\n', length - at));
        const size_t lineLength = end ? static_cast<size_t>(end - (text + at)) : length - at;
        lineNumber++;
        char detail[96];
        const char* reason = SettingsLine(text + at, lineLength, out, detail, sizeof detail);
        if (reason) {
            skipped++;
            std::fprintf(stderr, "velmora: %s line %d: %s \"%s\", ignored\n", name, lineNumber, reason, detail);
        }
        at += lineLength + 1;
    }
    return skipped;
}

size_t SettingsFormat(const SETTINGS& s, char out[SETTINGS_TEXT_MAX]) {
    const int n = std::snprintf(out, SETTINGS_TEXT_MAX,
                                "# Velmora settings, rewritten when the game ends\n"
                                "volume=%d\nmute=%d\nfullscreen=%d\nwindow_width=%d\nwindow_height=%d\n",
                                s.volume, s.mute ? 1 : 0, s.fullscreen ? 1 : 0, s.windowWidth, s.windowHeight);
    return n < 0 ? 0 : static_cast<size_t>(n) < SETTINGS_TEXT_MAX ? static_cast<size_t>(n) : SETTINGS_TEXT_MAX - 1;
}

// Read through the platform's reader: no waiting on a pipe, regular files within the limit only.
PLATFORM_FILE_RESULT SettingsReadFile(const char* path, SETTINGS& out) {
    static char text[SETTINGS_FILE_MAX];
    size_t length = 0;
    const PLATFORM_FILE_RESULT result = PlatformFileRead(path, text, sizeof text, &length);
    if (result != PLATFORM_FILE_OK) return result;
    SettingsParse(text, length, path, out);
    return PLATFORM_FILE_OK;
}

// Replaced whole; a link is followed to the player's own file, and a file they made read-only stays.
PLATFORM_FILE_RESULT SettingsWriteFile(const char* path, const SETTINGS& s) {
    char text[SETTINGS_TEXT_MAX];
    const size_t length = SettingsFormat(s, text);
    return PlatformFileReplace(path, text, length);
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
    settings.volume = audio_master_level;
    settings.mute = audio_master_muted;
    // As the player left the window: the last windowed size, and whether it was fullscreen.
    const PLATFORM_WINDOW_PLACEMENT placement = PlatformWindowPlacementGet();
    settings.fullscreen = placement.fullscreen;
    settings.windowWidth = SettingsClamp(placement.width, SETTINGS_WINDOW_MIN_WIDTH, SETTINGS_WINDOW_MAX_SIDE);
    settings.windowHeight = SettingsClamp(placement.height, SETTINGS_WINDOW_MIN_HEIGHT, SETTINGS_WINDOW_MAX_SIDE);
    if (SettingsEqual(settings, settings_loaded)) return;
    char path[FILES_PATH_MAX];
    if (!UserFilePath(SETTINGS_PATH, path, sizeof path)) return;
    const PLATFORM_FILE_RESULT result =
        settings_file_kept ? PLATFORM_FILE_NOT_REGULAR : SettingsWriteFile(path, settings);
    if (result != PLATFORM_FILE_OK) {
        std::fprintf(stderr, "velmora: %s not saved: %s\n", path,
                     settings_file_kept ? "it is not a small settings file" : PlatformFileResultText(result));
        return;
    }
    settings_loaded = settings;
}
