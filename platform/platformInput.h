// Keys, the game pad and input events: what the backends report, a replay scripts and --record writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platformMessageBox.h"

// Virtual-key codes (Windows numbering): what the platform layer reports keys as and the game reads.
constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_ADD = 0x6B;       // keypad +
constexpr int VK_SUBTRACT = 0x6D;  // keypad -
constexpr int VK_F9 = 0x78;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_OEM_PLUS = 0xBB;   // the + key of the main keys (= on a US layout)
constexpr int VK_OEM_MINUS = 0xBD;  // the - key of the main keys
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

// Pad buttons word bits, XInput layout.
constexpr uint16_t PAD_BUTTON_DPAD_UP = 0x0001;
constexpr uint16_t PAD_BUTTON_DPAD_DOWN = 0x0002;
constexpr uint16_t PAD_BUTTON_DPAD_LEFT = 0x0004;
constexpr uint16_t PAD_BUTTON_DPAD_RIGHT = 0x0008;
constexpr uint16_t PAD_BUTTON_START = 0x0010;
constexpr uint16_t PAD_BUTTON_BACK = 0x0020;
constexpr uint16_t PAD_BUTTON_LEFT_THUMB = 0x0040;
constexpr uint16_t PAD_BUTTON_RIGHT_THUMB = 0x0080;
constexpr uint16_t PAD_BUTTON_A = 0x1000;
constexpr uint16_t PAD_BUTTON_B = 0x2000;
constexpr uint16_t PAD_BUTTON_X = 0x4000;
constexpr uint16_t PAD_BUTTON_Y = 0x8000;

// Controller 0 as XInput reports it; stick Y up is positive.
struct PAD_STATE {
    uint32_t packetNumber;
    uint16_t buttons;
    uint8_t leftTrigger, rightTrigger;
    int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

// ---- Game pad 0 in XInput shape; zeros when none is connected. A replay scripts it instead.
void PlatformPadRead(PAD_STATE* state);
void PlatformPadScriptEnable(bool scripted);

// The game window's activation as last delivered to the window procedure (WM_ACTIVATEAPP).
extern bool platform_game_active;

// ---- Input events: what the SDL backend reads, what a replay file scripts and what --record writes.
// Keys carry the sided virtual-key code (VK_LSHIFT, not VK_SHIFT); delivery packs it the Win32 way.
enum PLATFORM_EVENT_KIND : int32_t {
    PLATFORM_EVENT_KEY = 0,
    PLATFORM_EVENT_MOUSE_MOVE,
    PLATFORM_EVENT_MOUSE_BUTTON,  // button 0 left, 1 right, 2 middle
    PLATFORM_EVENT_MOUSE_WHEEL,
    PLATFORM_EVENT_PAD_CONNECT,
    PLATFORM_EVENT_PAD_DISCONNECT,
    PLATFORM_EVENT_PAD_BUTTON,  // button is the XInput bit
    PLATFORM_EVENT_PAD_STICK,   // x, y: left stick, up positive
    PLATFORM_EVENT_FOCUS,       // down: gained
    PLATFORM_EVENT_CLOSE,
    // Not input, but what a recording needs to repeat the session; a replay hands them out itself.
    PLATFORM_EVENT_MSGBOX,  // button: the PLATFORM_MSGBOX_ANSWER a message box was given
    PLATFORM_EVENT_SEED,    // value: the block generator's seed for the game that starts
    PLATFORM_EVENT_EDITOR,  // button: a command of the editor's control window, x or text: its field
    PLATFORM_EVENT_SETTINGS,  // x: the master volume (0 ... 100), down: muted; what the run started with
    PLATFORM_EVENT_KIND_COUNT,
};

struct PLATFORM_EVENT {
    PLATFORM_EVENT_KIND kind;
    int32_t key;
    int32_t button;
    bool down;
    bool repeat;
    int32_t x, y;
    int32_t delta;
    uint32_t value;
    const char* text;  // nullptr unless the event carries a text; valid while the event is handled
};

// Turns an event into its window messages for the game's window procedure (pad events move the
// scripted pad) and writes it to the --record file first.
void PlatformEventDeliver(const PLATFORM_EVENT& event);
// Writes an event to the --record file only (the live pad, which is read by polling).
void PlatformEventRecord(const PLATFORM_EVENT& event);
bool PlatformRecordOpen(const char* path);
// False when an event could not be written or the file not closed since it was opened.
bool PlatformRecordClose();

// ---- Names of keys and pad buttons in replay and record files ("LSHIFT", "A", "START").
// Unknown names give -1 / 0; keys with no name give nullptr and are not recorded.
int32_t PlatformKeyFromName(const char* name);
const char* PlatformKeyName(int32_t vk);
uint16_t PlatformPadButtonFromName(const char* name);
const char* PlatformPadButtonName(uint16_t bit);
// The words of message-box answers ("ok"); unknown words give -1.
int32_t PlatformMessageBoxAnswerFromName(const char* name);
const char* PlatformMessageBoxAnswerName(PLATFORM_MSGBOX_ANSWER answer);
// Longest map name a recording writes: a longer one is refused as over-long whatever its length, and
// this much fits a replay line even with every byte escaped.
constexpr int PLATFORM_RECORD_TEXT_MAX = 256;
// The longest replay line, its line break included.
constexpr size_t PLATFORM_REPLAY_LINE_MAX = 1024;
// The master volume a settings line may give (the game's full level).
constexpr int32_t PLATFORM_REPLAY_VOLUME_MAX = 100;

// ---- The editor control window's commands in replay lines: "F editor WORD [FIELD]". Which commands
// there are is the editor's to say, in a table indexed by the event's button; a line knows only the
// shape of each command's one field.
enum PLATFORM_COMMAND_FIELD : int32_t {
    PLATFORM_COMMAND_FIELD_NONE = 0,  // the word alone
    PLATFORM_COMMAND_FIELD_TEXT,      // text: one word, %XX for other bytes than letters, digits and _
    PLATFORM_COMMAND_FIELD_ENTRY,     // x: a list entry, 0 and up
    PLATFORM_COMMAND_FIELD_CHOICE,    // x: 0 for the first of two words, 1 for the second
};

struct PLATFORM_COMMAND_WORD {
    const char* word;
    PLATFORM_COMMAND_FIELD field;
    const char* choices[2];
    const char* fieldRefused;  // why a line with a bad or missing field is refused
};

struct PLATFORM_COMMAND_TABLE {
    const PLATFORM_COMMAND_WORD* commands;
    int32_t count;
    const char* wordRefused;  // why a line with a word not in the table is refused
};

// Hands the replay lines the editor's commands; until then an editor line is neither written nor read.
void PlatformReplayCommandsSet(const PLATFORM_COMMAND_TABLE* table);

// ---- Replay lines, as --record writes them and --replay reads them: "FRAME WORD fields...".
// The event's line with its line break into out; false when the event has none.
bool PlatformReplayLineWrite(uint32_t frame, const PLATFORM_EVENT& event, char* out, size_t size);
// 1 and the event for an event line, 0 for a blank or comment line, -1 with the reason for a bad one.
// A map name read stays valid until the next line is read.
int PlatformReplayLineRead(const char* text, uint32_t* frame, PLATFORM_EVENT* event, const char** reason);
