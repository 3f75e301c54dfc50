// Input devices: live keyboard and mouse state, the per-frame snapshot and edge counters, the pad.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct MOUSE_STATE {
    bool leftButton, middleButton, rightButton;
    int32_t x, y;
    int32_t scrollWheelValue;
    int32_t lastX, lastY;
};

// The steering counters A, D, W and S also count the arrow keys Left, Right, Up and Down. PLUS is the
// volume-up key (the main keys' + or the keypad's), which the title reads to tell a lone Shift from
// the Shift of a + chord; the volume itself steps by its own query of the key.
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
    INPUT_KEY_PLUS,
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

// The frame's mouse position on the logical screen (client pixels scaled by 10 / 7), origin top left.
void MouseScreenPosition(double* x, double* y);

void InputClear();
void InputModeSet(bool mouseMode);  // game initialisation and the title's mode switch
void InputUpdate();
void KeyboardProcessMessage(uint32_t message, uint64_t wParam, int64_t lParam);
void MouseProcessMessage(uint32_t message, uint64_t wParam, int64_t lParam);

// GetAsyncKeyState semantics: non-zero when held now or pressed since the last query of that key.
int16_t InputAsyncKeyState(int vk);

// Clears the live key bits and the keys' pressed-since-last-query marks.
void KeyboardClear();
// The frame's copies of the live keyboard and mouse: what is down now plus what went down since the
// last frame, so a press and release between two frames reads as pressed in one frame.
void KeyboardSnapshotTake(uint32_t keys[8]);
void MouseSnapshotTake(MOUSE_STATE& snapshot);
// a + b wrapping around at 32 bits, as the platform's wheel sum does.
int32_t InputWrapAdd(int32_t a, int32_t b);
// One edge counter step: a negative count first becomes 0; down counts up, a release reads -1 once.
void InputCounterStep(int32_t& counter, bool down);
// The left-stick dead zone: inside the square of +-7848 both axes read 0; outside, both stay as read.
void PadDeadZoneApply(PAD_STATE& state);
constexpr int16_t PAD_LEFT_THUMB_DEADZONE = 7848;
