// Replay files: scripted input events, each delivered just before the frame it names.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "editor/editor.h"
#include "platform/platform.h"

constexpr int REPLAY_TOKEN_MAX = 8;
constexpr size_t REPLAY_LINE_MAX = 1024;

struct REPLAY_EVENT {
    uint32_t frame;
    PLATFORM_EVENT event;
};

// Read whole at start-up; delivery only walks it, so frames allocate nothing.
static std::vector<REPLAY_EVENT> replay_events;
static size_t replay_cursor;
static bool replay_loaded;
// The answers of the recorded message boxes, handed to the boxes in order as they come up.
static std::vector<REPLAY_EVENT> replay_answers;
static size_t replay_answer_cursor;
// The map names of editor commands; a deque, so the events' pointers into it stay valid.
static std::deque<std::string> replay_texts;
// The seed recorded for the next game, taken by the block manager when the game starts.
static bool replay_seed_pending;
static uint32_t replay_seed;
// The name of the line being read, decoded from its %XX escapes; copied out before the next line.
static char replay_line_text[REPLAY_LINE_MAX];

static bool TokenInteger(const char* text, int64_t min, int64_t max, int64_t* value) {
    if (!text || !text[0]) return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = strtoll(text, &end, 10);
    if (errno != 0 || *end != 0 || parsed < min || parsed > max) return false;
    *value = parsed;
    return true;
}

// Two signed 16-bit values, a mouse position or a stick deflection, stored into the event's x and y.
static bool TokenPoint(const char* xText, const char* yText, PLATFORM_EVENT* event) {
    int64_t x = 0, y = 0;
    bool ok = TokenInteger(xText, -32768, 32767, &x) && TokenInteger(yText, -32768, 32767, &y);
    event->x = static_cast<int32_t>(x);
    event->y = static_cast<int32_t>(y);
    return ok;
}

// A number without sign, as frames and seeds are written.
static bool TokenUnsigned(const char* text, uint32_t* value) {
    int64_t parsed = 0;
    if (!text || text[0] < '0' || text[0] > '9' || !TokenInteger(text, 0, UINT32_MAX, &parsed)) return false;
    *value = static_cast<uint32_t>(parsed);
    return true;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A map name as recordings write it: %XX stands for the byte XX, everything else for itself.
static bool TokenText(const char* text, char* out, size_t size) {
    if (!text) return false;
    size_t length = 0;
    for (const char* c = text; *c; c++) {
        int byte = static_cast<unsigned char>(*c);
        if (*c == '%') {
            int high = HexDigit(c[1]);
            int low = high < 0 ? -1 : HexDigit(c[2]);
            if (low < 0) return false;
            byte = high * 16 + low;
            c += 2;
        }
        // A NUL would end the name early, so it cannot be part of one.
        if (byte == 0 || length + 1 >= size) return false;
        out[length++] = static_cast<char>(byte);
    }
    out[length] = 0;
    return length > 0;
}

static bool TokenWord(const char* text, const char* first, const char* second, int32_t* value) {
    if (!text) return false;
    if (strcmp(text, first) == 0) return *value = 0, true;
    if (strcmp(text, second) == 0) return *value = 1, true;
    return false;
}

// The words after "editor": which command, and the control's state it reads.
static const char* EditorCommandParse(const char* const* tokens, PLATFORM_EVENT* event, int* expected) {
    event->kind = PLATFORM_EVENT_EDITOR;
    event->button = PlatformEditorCommandFromName(tokens[2]);
    uint32_t entry = 0;
    *expected = 4;
    switch (event->button) {
    case PLATFORM_EDITOR_ADD:
        if (!TokenText(tokens[3], replay_line_text, sizeof replay_line_text))
            return "editor add needs a map name (%XX for other bytes than letters, digits and _)";
        event->text = replay_line_text;
        return nullptr;
    case PLATFORM_EDITOR_MAP:
    case PLATFORM_EDITOR_BLOCK:
    case PLATFORM_EDITOR_OBJECT:
        if (!TokenUnsigned(tokens[3], &entry) || entry > INT32_MAX) return "editor list choice needs an entry number";
        event->x = static_cast<int32_t>(entry);
        return nullptr;
    case PLATFORM_EDITOR_MODE:
        if (!TokenWord(tokens[3], "block", "object", &event->x)) return "editor mode needs block or object";
        return nullptr;
    case PLATFORM_EDITOR_VIEW_SIZE:
        if (!TokenWord(tokens[3], "off", "on", &event->x)) return "editor viewsize needs on or off";
        return nullptr;
    case PLATFORM_EDITOR_CLOSE: *expected = 3; return nullptr;
    default: return "editor needs add, map, block, object, mode, viewsize or close";
    }
}

// "settings volume V mute M": the master volume and mute the recorded run started with.
static const char* SettingsLineParse(const char* const* tokens, uint32_t frame, PLATFORM_EVENT* event, int* expected) {
    event->kind = PLATFORM_EVENT_SETTINGS;
    *expected = 6;
    int64_t volume = 0, mute = 0;
    if (!tokens[2] || strcmp(tokens[2], "volume") != 0 || !TokenInteger(tokens[3], 0, AUDIO_MASTER_LEVEL_MAX, &volume) ||
        !tokens[4] || strcmp(tokens[4], "mute") != 0 || !TokenInteger(tokens[5], 0, 1, &mute))
        return "settings needs volume 0..100 mute 0|1";
    // They are what the run starts with, taken before its first frame.
    if (frame != 0) return "settings belong to frame 0";
    event->x = static_cast<int32_t>(volume);
    event->down = mute != 0;
    return nullptr;
}

static bool TokenUpDown(const char* text, bool* down) {
    if (!text) return false;
    if (strcmp(text, "down") == 0) return *down = true, true;
    if (strcmp(text, "up") == 0) return *down = false, true;
    return false;
}

int ReplayParseLine(const char* text, uint32_t* frame, PLATFORM_EVENT* event, const char** reason) {
    char line[REPLAY_LINE_MAX];
    size_t length = strlen(text);
    if (length >= sizeof(line)) {
        *reason = "line too long";
        return -1;
    }
    memcpy(line, text, length + 1);
    char* comment = strchr(line, '#');
    if (comment) *comment = 0;

    const char* tokens[REPLAY_TOKEN_MAX + 1] = {};
    int count = 0;
    for (char* token = strtok(line, " \t\r\n"); token; token = strtok(nullptr, " \t\r\n")) {
        if (count > REPLAY_TOKEN_MAX) break;
        tokens[count++] = token;
    }
    if (count == 0) return 0;

    int64_t number = 0;
    if (!TokenUnsigned(tokens[0], frame)) {
        *reason = "expected a frame number first";
        return -1;
    }
    *event = PLATFORM_EVENT{};
    const char* kind = tokens[1];
    int expected = 0;
    *reason = nullptr;
    if (!kind) {
        *reason = "missing event after the frame number";
    } else if (strcmp(kind, "key") == 0) {
        event->kind = PLATFORM_EVENT_KEY;
        event->key = PlatformKeyFromName(tokens[2]);
        expected = 4;
        if (event->key < 0) *reason = "unknown key name";
        else if (!TokenUpDown(tokens[3], &event->down)) *reason = "key needs down or up";
    } else if (strcmp(kind, "mouse") == 0) {
        static const char* const buttons[3] = {"left", "right", "middle"};
        if (tokens[2] && strcmp(tokens[2], "move") == 0) {
            event->kind = PLATFORM_EVENT_MOUSE_MOVE;
            expected = 5;
            if (!TokenPoint(tokens[3], tokens[4], event)) *reason = "mouse move needs X Y in client pixels";
        } else {
            event->kind = PLATFORM_EVENT_MOUSE_BUTTON;
            event->button = -1;
            expected = 4;
            for (int b = 0; b < 3; b++) {
                if (tokens[2] && strcmp(tokens[2], buttons[b]) == 0) event->button = b;
            }
            if (event->button < 0) *reason = "mouse needs move, left, right or middle";
            else if (!TokenUpDown(tokens[3], &event->down)) *reason = "mouse button needs down or up";
        }
    } else if (strcmp(kind, "wheel") == 0) {
        event->kind = PLATFORM_EVENT_MOUSE_WHEEL;
        expected = 3;
        if (!TokenInteger(tokens[2], -32768, 32767, &number)) *reason = "wheel needs a delta (one notch is 120)";
        event->delta = static_cast<int32_t>(number);
    } else if (strcmp(kind, "pad") == 0) {
        const char* what = tokens[2] ? tokens[2] : "";
        if (strcmp(what, "connect") == 0) {
            event->kind = PLATFORM_EVENT_PAD_CONNECT;
            expected = 3;
        } else if (strcmp(what, "disconnect") == 0) {
            event->kind = PLATFORM_EVENT_PAD_DISCONNECT;
            expected = 3;
        } else if (strcmp(what, "button") == 0) {
            event->kind = PLATFORM_EVENT_PAD_BUTTON;
            event->button = PlatformPadButtonFromName(tokens[3]);
            expected = 5;
            if (event->button == 0) *reason = "unknown pad button";
            else if (!TokenUpDown(tokens[4], &event->down)) *reason = "pad button needs down or up";
        } else if (strcmp(what, "stick") == 0) {
            event->kind = PLATFORM_EVENT_PAD_STICK;
            expected = 5;
            if (!TokenPoint(tokens[3], tokens[4], event)) *reason = "pad stick needs LX LY in -32768..32767";
        } else {
            *reason = "pad needs connect, disconnect, button or stick";
        }
    } else if (strcmp(kind, "focus") == 0) {
        event->kind = PLATFORM_EVENT_FOCUS;
        expected = 3;
        const char* what = tokens[2] ? tokens[2] : "";
        if (strcmp(what, "gained") == 0) event->down = true;
        else if (strcmp(what, "lost") == 0) event->down = false;
        else *reason = "focus needs lost or gained";
    } else if (strcmp(kind, "close") == 0) {
        event->kind = PLATFORM_EVENT_CLOSE;
        expected = 2;
    } else if (strcmp(kind, "msgbox") == 0) {
        event->kind = PLATFORM_EVENT_MSGBOX;
        event->button = PlatformMessageBoxAnswerFromName(tokens[2]);
        expected = 3;
        if (event->button < 0) *reason = "msgbox needs ok, cancel or retry";
    } else if (strcmp(kind, "seed") == 0) {
        event->kind = PLATFORM_EVENT_SEED;
        expected = 3;
        if (!TokenUnsigned(tokens[2], &event->value)) *reason = "seed needs a number 0..4294967295";
    } else if (strcmp(kind, "editor") == 0) {
        *reason = EditorCommandParse(tokens, event, &expected);
    } else if (strcmp(kind, "settings") == 0) {
        *reason = SettingsLineParse(tokens, *frame, event, &expected);
    } else {
        *reason = "unknown event (key, mouse, wheel, pad, focus, close, msgbox, seed, editor or settings)";
    }
    if (!*reason && count != expected) *reason = count < expected ? "missing values" : "unexpected words at the end";
    return *reason ? -1 : 1;
}

// Gives each box the next recorded answer if it was recorded in this frame. Answers of frames gone
// by belong to boxes that did not come up this time; they are dropped rather than given to a later
// box, so one missing box does not shift every answer after it.
static bool ReplayMessageBoxAnswer(PLATFORM_MSGBOX_ANSWER* answer) {
    while (replay_answer_cursor < replay_answers.size() && replay_answers[replay_answer_cursor].frame < frame_counter)
        replay_answer_cursor += 1;
    if (replay_answer_cursor >= replay_answers.size() || replay_answers[replay_answer_cursor].frame != frame_counter)
        return false;
    *answer = static_cast<PLATFORM_MSGBOX_ANSWER>(replay_answers[replay_answer_cursor].event.button);
    replay_answer_cursor += 1;
    return true;
}

// Hours of recorded input fit in a few megabytes; anything beyond this is not a replay.
constexpr size_t REPLAY_FILE_BYTES_MAX = 64u << 20;

bool ReplayLoad(const char* path, char* message, int messageSize) {
    ReplayUnload();
    uint8_t* bytes = nullptr;
    size_t size = 0;
    const PLATFORM_FILE_RESULT read = PlatformFileReadAlloc(path, REPLAY_FILE_BYTES_MAX, &bytes, &size);
    if (read != PLATFORM_FILE_OK) {
        snprintf(message, static_cast<size_t>(messageSize), "velmora: cannot read the replay file %s: %s", path,
                 read == PLATFORM_FILE_MISSING ? strerror(ENOENT) : PlatformFileResultText(read));
        return false;
    }
    const char* text = reinterpret_cast<const char*>(bytes);
    char line[REPLAY_LINE_MAX + 2];
    int lineNumber = 0;
    uint32_t lastFrame = 0;
    bool ok = true;
    bool settingsGiven = false;
    PLATFORM_EVENT settingsRecorded = {};
    for (size_t at = 0; at < size && ok;) {
        lineNumber += 1;
        const char* end = static_cast<const char*>(memchr(text + at, '\n', size - at));
        // The line with its line break, as the parser takes it.
        const size_t length = end ? static_cast<size_t>(end - (text + at)) + 1 : size - at;
        const char* reason = nullptr;
        if (length > REPLAY_LINE_MAX) {
            reason = "line too long";
        } else if (memchr(text + at, '\0', length)) {
            reason = "a NUL byte in the line";
        }
        REPLAY_EVENT entry = {};
        int parsed = -1;
        if (!reason) {
            memcpy(line, text + at, length);
            line[length] = '\0';
            parsed = ReplayParseLine(line, &entry.frame, &entry.event, &reason);
        }
        at += length;
        if (parsed == 0) continue;
        if (parsed > 0 && entry.frame < lastFrame) {
            parsed = -1;
            reason = "frame numbers must not go down";
        }
        if (parsed < 0) {
            snprintf(message, static_cast<size_t>(messageSize), "velmora: %s:%d: bad replay line: %s", path,
                     lineNumber, reason);
            ok = false;
            break;
        }
        lastFrame = entry.frame;
        if (entry.event.text) {
            replay_texts.emplace_back(entry.event.text);
            entry.event.text = replay_texts.back().c_str();
        }
        if (entry.event.kind == PLATFORM_EVENT_SETTINGS) {
            if (settingsGiven) {
                snprintf(message, static_cast<size_t>(messageSize), "velmora: %s:%d: bad replay line: settings given twice",
                         path, lineNumber);
                ok = false;
                break;
            }
            settingsGiven = true;
            settingsRecorded = entry.event;
        } else if (entry.event.kind == PLATFORM_EVENT_MSGBOX) {
            replay_answers.push_back(entry);
        } else {
            replay_events.push_back(entry);
        }
    }
    free(bytes);
    if (!ok) {
        ReplayUnload();
        return false;
    }
    replay_loaded = true;
    PlatformPadScriptEnable(true);
    PlatformMessageBoxScript(ReplayMessageBoxAnswer);
    // The run plays at the volume it was recorded with, or at the defaults for a recording that does
    // not say, never at what settings.txt holds here: the sounds must not differ from folder to folder.
    const SETTINGS defaults = SettingsDefaults();
    SettingsReplayAudioSet(true, settingsGiven ? settingsRecorded.x : defaults.volume,
                           settingsGiven ? settingsRecorded.down : defaults.mute);
    return true;
}

void ReplayUnload() {
    replay_events.clear();
    replay_answers.clear();
    replay_texts.clear();
    replay_cursor = 0;
    replay_answer_cursor = 0;
    replay_seed_pending = false;
    replay_loaded = false;
    PlatformMessageBoxScript(nullptr);
    SettingsReplayAudioSet(false, 0, false);
}

void ReplaySettingsRecord() {
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_SETTINGS;
    event.x = audio_master_level;
    event.down = audio_master_muted;
    PlatformEventRecord(event);
}

void ReplayDeliver(uint32_t frame) {
    if (!replay_loaded) return;
    while (replay_cursor < replay_events.size() && replay_events[replay_cursor].frame <= frame) {
        const PLATFORM_EVENT& event = replay_events[replay_cursor].event;
        replay_cursor += 1;
        if (event.kind == PLATFORM_EVENT_SEED) {
            replay_seed_pending = true;
            replay_seed = event.value;
        } else if (event.kind == PLATFORM_EVENT_EDITOR) {
            EditorControlReplay(event);
        } else {
            PlatformEventDeliver(event);
        }
        if (PlatformQuitPending()) return;
    }
}

uint32_t GameSeedChoose() {
    uint32_t seed = 0;
    if (run_options.hasSeed) {
        seed = run_options.seed;
    } else if (replay_seed_pending) {
        seed = replay_seed;
    } else {
        seed = static_cast<uint32_t>(std::time(nullptr) + std::clock());
    }
    replay_seed_pending = false;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_SEED;
    event.value = seed;
    PlatformEventRecord(event);
    return seed;
}
