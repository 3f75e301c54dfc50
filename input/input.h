// Input devices: live keyboard and mouse state, the per-frame snapshot and edge counters, the pad.
#pragma once

#include <cstdint>

// Virtual-key codes the game reads (Windows numbering, which the platform layer translates to).
constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_ADD = 0x6B;       // keypad +
constexpr int VK_SUBTRACT = 0x6D;  // keypad -
constexpr int VK_F9 = 0x78;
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

struct MOUSE_STATE {
    bool leftButton, middleButton, rightButton;
    int32_t x, y;
    int32_t scrollWheelValue;
    int32_t lastX, lastY;
};

// Controller 0 as XInput reports it; stick Y up is positive.
struct PAD_STATE {
    uint32_t packetNumber;
    uint16_t buttons;
    uint8_t leftTrigger, rightTrigger;
    int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

enum INPUT_KEY : int32_t {
    INPUT_KEY_SPACE,
    INPUT_KEY_A,
    INPUT_KEY_D,
    INPUT_KEY_W,
    INPUT_KEY_S,
    INPUT_KEY_LSHIFT,
    INPUT_KEY_RSHIFT,
    INPUT_KEY_RETURN,
    INPUT_KEY_BACK,
    INPUT_KEY_COUNT,
};

enum INPUT_PAD : int32_t {
    INPUT_PAD_A,
    INPUT_PAD_B,
    INPUT_PAD_X,
    INPUT_PAD_Y,
    INPUT_PAD_UP,
    INPUT_PAD_DOWN,
    INPUT_PAD_LEFT,
    INPUT_PAD_RIGHT,
    INPUT_PAD_START,
    INPUT_PAD_BACK,
    INPUT_PAD_LTHUMB,
    INPUT_PAD_RTHUMB,
    INPUT_PAD_COUNT,
};

// Edge counters: 0 up, n > 0 down for n frames (1 = pressed this frame), -1 released this frame.
extern uint32_t key_live[8];
extern MOUSE_STATE mouse_live;
extern MOUSE_STATE mouse_snapshot;
extern int32_t mouse_left, mouse_middle, mouse_right;
extern int32_t key_counters[INPUT_KEY_COUNT];
extern PAD_STATE pad_state;
extern int32_t pad_counters[INPUT_PAD_COUNT];
extern bool input_mode;  // true: mouse mode; false: keyboard and pad

void InputClear();
void InputModeSet(bool mouseMode);  // game initialisation and the title's mode switch
void InputUpdate();
void KeyboardProcessMessage(uint32_t message, uint64_t wParam, int64_t lParam);
void MouseProcessMessage(uint32_t message, uint64_t wParam, int64_t lParam);

// GetAsyncKeyState semantics: non-zero when held now or pressed since the last query of that key.
int16_t InputAsyncKeyState(int vk);

// Clears the live key bits and the keys' pressed-since-last-query marks.
void KeyboardClear();
// One edge counter step: a negative count first becomes 0; down counts up, a release reads -1 once.
void InputCounterStep(int32_t& counter, bool down);
// The left-stick dead zone: inside the square of +-7848 both axes read 0; outside, both stay as read.
void PadDeadZoneApply(PAD_STATE& state);
constexpr int16_t PAD_LEFT_THUMB_DEADZONE = 7848;
