// Replay files: scripted input events, each delivered just before the frame it names.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "platform/platform.h"

struct REPLAY_EVENT {
    uint32_t frame;
    PLATFORM_EVENT event;
};

// Read whole at start-up; delivery only walks it, so frames allocate nothing.
static std::vector<REPLAY_EVENT> replay_events;
static size_t replay_cursor;
static bool replay_loaded;

constexpr int REPLAY_TOKEN_MAX = 8;
constexpr size_t REPLAY_LINE_MAX = 1024;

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
    if (!TokenInteger(tokens[0], 0, UINT32_MAX, &number) || tokens[0][0] == '-' || tokens[0][0] == '+') {
        *reason = "expected a frame number first";
        return -1;
    }
    *frame = static_cast<uint32_t>(number);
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
    } else {
        *reason = "unknown event (key, mouse, wheel, pad, focus or close)";
    }
    if (!*reason && count != expected) *reason = count < expected ? "missing values" : "unexpected words at the end";
    return *reason ? -1 : 1;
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
        replay_events.push_back(entry);
    }
    free(bytes);
    if (!ok) {
        replay_events.clear();
        return false;
    }
    replay_loaded = true;
    PlatformPadScriptEnable(true);
    return true;
}

void ReplayUnload() {
    replay_events.clear();
    replay_cursor = 0;
    replay_loaded = false;
}

void ReplayDeliver(uint32_t frame) {
    if (!replay_loaded) return;
    while (replay_cursor < replay_events.size() && replay_events[replay_cursor].frame <= frame) {
        PlatformEventDeliver(replay_events[replay_cursor].event);
        replay_cursor += 1;
        if (PlatformQuitPending()) return;
    }
}
