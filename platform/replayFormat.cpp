// The replay line format: one table of event kinds, each with its words, its writer and its reader.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

constexpr int REPLAY_TOKEN_MAX = 8;

// The map name of the line being read, decoded from its %XX escapes; copied out before the next line.
static char replay_line_text[PLATFORM_REPLAY_LINE_MAX];

static const char* const replay_mouse_buttons[3] = {"left", "right", "middle"};

// ---- Writing: each writer appends the words after the kind's own to a line being built.
struct REPLAY_LINE_OUT {
    char* text;
    size_t size;
    size_t length;
};

static void LineAdd(REPLAY_LINE_OUT* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

static void LineAdd(REPLAY_LINE_OUT* out, const char* format, ...) {
    if (out->length >= out->size) return;
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(out->text + out->length, out->size - out->length, format, args);
    va_end(args);
    if (written > 0) out->length += static_cast<size_t>(written);
}

// A map name as one word of a replay line: letters, digits and _ as they are, every other byte as
// %XX, so spaces, '#' and bytes of any encoding come back exactly.
static void LineTextAdd(REPLAY_LINE_OUT* out, const char* text) {
    for (int i = 0; text[i] && i < PLATFORM_RECORD_TEXT_MAX; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (plain) LineAdd(out, "%c", c);
        else LineAdd(out, "%%%02X", c);
    }
}

static const char* UpDown(bool down) { return down ? "down" : "up"; }

static bool KeyWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    const char* name = PlatformKeyName(event.key);
    if (!name) return false;
    LineAdd(out, " %s %s", name, UpDown(event.down));
    return true;
}

static bool PointWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    LineAdd(out, " %d %d", event.x, event.y);
    return true;
}

static bool MouseButtonWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    if (event.button < 0 || event.button >= 3) return false;
    LineAdd(out, " %s %s", replay_mouse_buttons[event.button], UpDown(event.down));
    return true;
}

static bool WheelWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    LineAdd(out, " %d", event.delta);
    return true;
}

static bool NothingWrite(const PLATFORM_EVENT&, REPLAY_LINE_OUT*) { return true; }

static bool PadButtonWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    const char* name = PlatformPadButtonName(static_cast<uint16_t>(event.button));
    if (!name) return false;
    LineAdd(out, " %s %s", name, UpDown(event.down));
    return true;
}

static bool FocusWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    LineAdd(out, " %s", event.down ? "gained" : "lost");
    return true;
}

static bool MessageBoxWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    LineAdd(out, " %s", PlatformMessageBoxAnswerName(static_cast<PLATFORM_MSGBOX_ANSWER>(event.button)));
    return true;
}

static bool SeedWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    LineAdd(out, " %u", event.value);
    return true;
}

// The editor's commands, as the editor named them; none until it has.
static const PLATFORM_COMMAND_TABLE* replay_commands;

void PlatformReplayCommandsSet(const PLATFORM_COMMAND_TABLE* table) { replay_commands = table; }

static const PLATFORM_COMMAND_WORD* ReplayCommand(int32_t command) {
    if (!replay_commands || command < 0 || command >= replay_commands->count) return nullptr;
    return &replay_commands->commands[command];
}

static bool EditorWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    const PLATFORM_COMMAND_WORD* command = ReplayCommand(event.button);
    if (!command) return false;
    LineAdd(out, " %s", command->word);
    switch (command->field) {
    case PLATFORM_COMMAND_FIELD_TEXT:
        // An empty name field makes the command do nothing, and an empty word cannot be read back.
        if (!event.text || !event.text[0]) return false;
        LineAdd(out, " ");
        LineTextAdd(out, event.text);
        break;
    case PLATFORM_COMMAND_FIELD_ENTRY: LineAdd(out, " %d", event.x); break;
    case PLATFORM_COMMAND_FIELD_CHOICE: LineAdd(out, " %s", command->choices[event.x ? 1 : 0]); break;
    case PLATFORM_COMMAND_FIELD_NONE: break;
    }
    return true;
}

static bool SettingsWrite(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out) {
    LineAdd(out, " volume %d mute %d", event.x, event.down ? 1 : 0);
    return true;
}

// ---- Reading: each reader takes the line's words from the third on and says how many it has.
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

static bool TokenUpDown(const char* text, bool* down) {
    if (!text) return false;
    if (strcmp(text, "down") == 0) return *down = true, true;
    if (strcmp(text, "up") == 0) return *down = false, true;
    return false;
}

static const char* KeyRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    event->key = PlatformKeyFromName(tokens[2]);
    *expected = 4;
    if (event->key < 0) return "unknown key name";
    if (!TokenUpDown(tokens[3], &event->down)) return "key needs down or up";
    return nullptr;
}

static const char* MouseMoveRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    *expected = 5;
    return TokenPoint(tokens[3], tokens[4], event) ? nullptr : "mouse move needs X Y in client pixels";
}

static const char* MouseButtonRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    event->button = -1;
    *expected = 4;
    for (int b = 0; b < 3; b++) {
        if (tokens[2] && strcmp(tokens[2], replay_mouse_buttons[b]) == 0) event->button = b;
    }
    if (event->button < 0) return "mouse needs move, left, right or middle";
    if (!TokenUpDown(tokens[3], &event->down)) return "mouse button needs down or up";
    return nullptr;
}

static const char* WheelRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    int64_t number = 0;
    *expected = 3;
    const bool ok = TokenInteger(tokens[2], -32768, 32767, &number);
    event->delta = static_cast<int32_t>(number);
    return ok ? nullptr : "wheel needs a delta (one notch is 120)";
}

static const char* PadConnectRead(const char* const*, uint32_t, PLATFORM_EVENT*, int* expected) {
    *expected = 3;
    return nullptr;
}

static const char* PadButtonRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    event->button = PlatformPadButtonFromName(tokens[3]);
    *expected = 5;
    if (event->button == 0) return "unknown pad button";
    if (!TokenUpDown(tokens[4], &event->down)) return "pad button needs down or up";
    return nullptr;
}

static const char* PadStickRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    *expected = 5;
    return TokenPoint(tokens[3], tokens[4], event) ? nullptr : "pad stick needs LX LY in -32768..32767";
}

static const char* FocusRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    *expected = 3;
    const char* what = tokens[2] ? tokens[2] : "";
    if (strcmp(what, "gained") == 0) event->down = true;
    else if (strcmp(what, "lost") == 0) event->down = false;
    else return "focus needs lost or gained";
    return nullptr;
}

static const char* CloseRead(const char* const*, uint32_t, PLATFORM_EVENT*, int* expected) {
    *expected = 2;
    return nullptr;
}

static const char* MessageBoxRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    event->button = PlatformMessageBoxAnswerFromName(tokens[2]);
    *expected = 3;
    return event->button < 0 ? "msgbox needs ok, cancel or retry" : nullptr;
}

static const char* SeedRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    *expected = 3;
    return TokenUnsigned(tokens[2], &event->value) ? nullptr : "seed needs a number 0..4294967295";
}

// The words after "editor": which command, and the control's state it reads.
static const char* EditorRead(const char* const* tokens, uint32_t, PLATFORM_EVENT* event, int* expected) {
    *expected = 4;
    if (!replay_commands) return "editor commands are not known to this program";
    event->button = -1;
    for (int32_t i = 0; i < replay_commands->count; i++) {
        if (tokens[2] && strcmp(tokens[2], replay_commands->commands[i].word) == 0) event->button = i;
    }
    const PLATFORM_COMMAND_WORD* command = ReplayCommand(event->button);
    if (!command) return replay_commands->wordRefused;
    uint32_t entry = 0;
    switch (command->field) {
    case PLATFORM_COMMAND_FIELD_TEXT:
        if (!TokenText(tokens[3], replay_line_text, sizeof replay_line_text)) return command->fieldRefused;
        event->text = replay_line_text;
        return nullptr;
    case PLATFORM_COMMAND_FIELD_ENTRY:
        if (!TokenUnsigned(tokens[3], &entry) || entry > INT32_MAX) return command->fieldRefused;
        event->x = static_cast<int32_t>(entry);
        return nullptr;
    case PLATFORM_COMMAND_FIELD_CHOICE:
        if (!TokenWord(tokens[3], command->choices[0], command->choices[1], &event->x)) return command->fieldRefused;
        return nullptr;
    case PLATFORM_COMMAND_FIELD_NONE: *expected = 3; return nullptr;
    }
    return command->fieldRefused;
}

// "settings volume V mute M": the master volume and mute the recorded run started with.
static const char* SettingsRead(const char* const* tokens, uint32_t frame, PLATFORM_EVENT* event, int* expected) {
    *expected = 6;
    int64_t volume = 0, mute = 0;
    if (!tokens[2] || strcmp(tokens[2], "volume") != 0 ||
        !TokenInteger(tokens[3], 0, PLATFORM_REPLAY_VOLUME_MAX, &volume) || !tokens[4] ||
        strcmp(tokens[4], "mute") != 0 || !TokenInteger(tokens[5], 0, 1, &mute))
        return "settings needs volume 0..100 mute 0|1";
    // They are what the run starts with, taken before its first frame.
    if (frame != 0) return "settings belong to frame 0";
    event->x = static_cast<int32_t>(volume);
    event->down = mute != 0;
    return nullptr;
}

// ---- The table: a line is "FRAME WORD [SUBWORD] fields...". Rows sharing a word are tried in order,
// a row without a subword taking what the others leave.
struct REPLAY_KIND_FORMAT {
    PLATFORM_EVENT_KIND kind;
    const char* word;
    const char* subword;
    // Appends the fields; false when the event has no line (a key with no name, an empty map name).
    bool (*write)(const PLATFORM_EVENT& event, REPLAY_LINE_OUT* out);
    // Fills the event from tokens (the frame's and the words' included); null or the reason it cannot.
    const char* (*read)(const char* const* tokens, uint32_t frame, PLATFORM_EVENT* event, int* expected);
};

static constexpr REPLAY_KIND_FORMAT replay_kind_formats[] = {
    {PLATFORM_EVENT_KEY, "key", nullptr, KeyWrite, KeyRead},
    {PLATFORM_EVENT_MOUSE_MOVE, "mouse", "move", PointWrite, MouseMoveRead},
    {PLATFORM_EVENT_MOUSE_BUTTON, "mouse", nullptr, MouseButtonWrite, MouseButtonRead},
    {PLATFORM_EVENT_MOUSE_WHEEL, "wheel", nullptr, WheelWrite, WheelRead},
    {PLATFORM_EVENT_PAD_CONNECT, "pad", "connect", NothingWrite, PadConnectRead},
    {PLATFORM_EVENT_PAD_DISCONNECT, "pad", "disconnect", NothingWrite, PadConnectRead},
    {PLATFORM_EVENT_PAD_BUTTON, "pad", "button", PadButtonWrite, PadButtonRead},
    {PLATFORM_EVENT_PAD_STICK, "pad", "stick", PointWrite, PadStickRead},
    {PLATFORM_EVENT_FOCUS, "focus", nullptr, FocusWrite, FocusRead},
    {PLATFORM_EVENT_CLOSE, "close", nullptr, NothingWrite, CloseRead},
    {PLATFORM_EVENT_MSGBOX, "msgbox", nullptr, MessageBoxWrite, MessageBoxRead},
    {PLATFORM_EVENT_SEED, "seed", nullptr, SeedWrite, SeedRead},
    {PLATFORM_EVENT_EDITOR, "editor", nullptr, EditorWrite, EditorRead},
    {PLATFORM_EVENT_SETTINGS, "settings", nullptr, SettingsWrite, SettingsRead},
};
static_assert(sizeof replay_kind_formats / sizeof replay_kind_formats[0] == PLATFORM_EVENT_KIND_COUNT,
              "every event kind has a replay line");

static constexpr bool ReplayKindFormatsInOrder() {
    for (int i = 0; i < PLATFORM_EVENT_KIND_COUNT; i++) {
        if (replay_kind_formats[i].kind != i) return false;
    }
    return true;
}
static_assert(ReplayKindFormatsInOrder(), "the table is indexed by the event kind");

bool PlatformReplayLineWrite(uint32_t frame, const PLATFORM_EVENT& event, char* out, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    if (event.kind < 0 || event.kind >= PLATFORM_EVENT_KIND_COUNT) return false;
    const REPLAY_KIND_FORMAT& format = replay_kind_formats[event.kind];
    REPLAY_LINE_OUT line = {out, size, 0};
    LineAdd(&line, "%u %s", frame, format.word);
    if (format.subword) LineAdd(&line, " %s", format.subword);
    if (!format.write(event, &line)) {
        out[0] = '\0';
        return false;
    }
    LineAdd(&line, "\n");
    // A line cut short would read back as another event, or none.
    if (line.length >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

int PlatformReplayLineRead(const char* text, uint32_t* frame, PLATFORM_EVENT* event, const char** reason) {
    char line[PLATFORM_REPLAY_LINE_MAX];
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

    if (!TokenUnsigned(tokens[0], frame)) {
        *reason = "expected a frame number first";
        return -1;
    }
    *event = PLATFORM_EVENT{};
    const char* kind = tokens[1];
    int expected = 0;
    *reason = nullptr;
    const REPLAY_KIND_FORMAT* found = nullptr;
    bool wordKnown = false;
    for (const REPLAY_KIND_FORMAT& format : replay_kind_formats) {
        if (!kind || strcmp(kind, format.word) != 0) continue;
        wordKnown = true;
        if (!format.subword || (tokens[2] && strcmp(tokens[2], format.subword) == 0)) {
            found = &format;
            break;
        }
    }
    if (!kind) {
        *reason = "missing event after the frame number";
    } else if (found) {
        event->kind = found->kind;
        *reason = found->read(tokens, *frame, event, &expected);
    } else if (wordKnown) {
        // Only "pad" has subwords and no row that takes the rest.
        *reason = "pad needs connect, disconnect, button or stick";
    } else {
        *reason = "unknown event (key, mouse, wheel, pad, focus, close, msgbox, seed, editor or settings)";
    }
    if (!*reason && count != expected) *reason = count < expected ? "missing values" : "unexpected words at the end";
    return *reason ? -1 : 1;
}
