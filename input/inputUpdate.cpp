// The per-frame input snapshot: mouse copy, edge counters of keys, buttons and pad, the pad state.
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"

MOUSE_STATE mouse_snapshot;
int32_t mouse_left, mouse_middle, mouse_right;
int32_t key_counters[INPUT_KEY_COUNT];
PAD_STATE pad_state;
int32_t pad_counters[INPUT_PAD_COUNT];
bool input_mode = true;

void InputModeSet(bool mouseMode) { input_mode = mouseMode; }

// In INPUT_KEY order.
static const int input_key_codes[INPUT_KEY_COUNT] = {
    VK_SPACE, 0x41, 0x44, 0x57, 0x53, VK_LSHIFT, VK_RSHIFT, VK_RETURN, VK_BACK, VK_OEM_PLUS,
};
// A second key for the same counter (0: none): keyboard players steer with the arrow keys as with
// W A S D, reading the how-to page's D-pad as the arrows.
static const int input_key_alternates[INPUT_KEY_COUNT] = {
    0, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 0, 0, 0, 0, VK_ADD,
};

// The keys of this frame: held now, or pressed and let go since the last frame.
static uint32_t input_frame_keys[8];

static bool InputFrameKeyDown(int vk) { return vk > 0 && ((input_frame_keys[vk / 32] >> (vk % 32)) & 1u); }

// In INPUT_PAD order.
static const uint16_t input_pad_bits[INPUT_PAD_COUNT] = {
    PAD_BUTTON_A,          PAD_BUTTON_B,          PAD_BUTTON_X,    PAD_BUTTON_Y,
    PAD_BUTTON_DPAD_UP,    PAD_BUTTON_DPAD_DOWN,  PAD_BUTTON_DPAD_LEFT, PAD_BUTTON_DPAD_RIGHT,
    PAD_BUTTON_START,      PAD_BUTTON_BACK,       PAD_BUTTON_LEFT_THUMB, PAD_BUTTON_RIGHT_THUMB,
};

void InputClear() {
    KeyboardClear();
    memset(&mouse_live, 0, sizeof(mouse_live));
    memset(&mouse_snapshot, 0, sizeof(mouse_snapshot));
    mouse_left = mouse_middle = mouse_right = 0;
    memset(key_counters, 0, sizeof(key_counters));
    memset(&pad_state, 0, sizeof(pad_state));
    memset(pad_counters, 0, sizeof(pad_counters));
}

void InputCounterStep(int32_t& counter, bool down) {
    if (counter < 0) counter = 0;
    if (down) {
        counter += 1;
    } else if (counter > 0) {
        counter = -1;
    }
}

void PadDeadZoneApply(PAD_STATE& state) {
    bool insideX = state.thumbLX >= -PAD_LEFT_THUMB_DEADZONE && state.thumbLX <= PAD_LEFT_THUMB_DEADZONE;
    bool insideY = state.thumbLY >= -PAD_LEFT_THUMB_DEADZONE && state.thumbLY <= PAD_LEFT_THUMB_DEADZONE;
    if (insideX && insideY) {
        state.thumbLX = 0;
        state.thumbLY = 0;
    }
}

void InputUpdate() {
    MouseSnapshotTake(mouse_snapshot);
    InputCounterStep(mouse_left, mouse_snapshot.leftButton);
    InputCounterStep(mouse_middle, mouse_snapshot.middleButton);
    InputCounterStep(mouse_right, mouse_snapshot.rightButton);

    KeyboardSnapshotTake(input_frame_keys);
    for (int i = 0; i < INPUT_KEY_COUNT; i++) {
        InputCounterStep(key_counters[i],
                         InputFrameKeyDown(input_key_codes[i]) || InputFrameKeyDown(input_key_alternates[i]));
    }

    PlatformPadRead(&pad_state);
    PadDeadZoneApply(pad_state);
    for (int i = 0; i < INPUT_PAD_COUNT; i++) {
        InputCounterStep(pad_counters[i], (pad_state.buttons & input_pad_bits[i]) != 0);
    }
}
