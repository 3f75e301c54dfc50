// The live keyboard: key bits written by the window procedure, and the asynchronous key query.
#include <cstring>

#include "input/input.h"
#include "platform/platform.h"

uint32_t key_live[8];

// Set by every key-down message and cleared by the next query of that key, like GetAsyncKeyState's
// low bit, so a press between two frames is not lost to a frame-rate query.
static bool key_pressed_since_query[256];
// Keys that went down since the last frame's snapshot, so a tap between two frames is seen by one.
static uint32_t key_tapped[8];

static bool KeyBit(int vk) { return (key_live[vk / 32] >> (vk % 32)) & 1u; }

static void KeyBitSet(int vk, bool down) {
    if (vk < 0 || vk > 254) return;
    uint32_t mask = 1u << (vk % 32);
    if (down) {
        key_live[vk / 32] |= mask;
        key_pressed_since_query[vk] = true;
        key_tapped[vk / 32] |= mask;
    } else {
        key_live[vk / 32] &= ~mask;
    }
}

void KeyboardClear() {
    memset(key_live, 0, sizeof(key_live));
    memset(key_pressed_since_query, 0, sizeof(key_pressed_since_query));
    memset(key_tapped, 0, sizeof(key_tapped));
}

void KeyboardSnapshotTake(uint32_t keys[8]) {
    for (int i = 0; i < 8; i++) {
        keys[i] = key_live[i] | key_tapped[i];
        key_tapped[i] = 0;
    }
}

// MapVirtualKey(scan, MAPVK_VSC_TO_VK_EX) for the two Shift keys; any other scan code has no key.
static int ShiftFromScanCode(uint32_t scan) {
    if (scan == SCANCODE_LSHIFT) return VK_LSHIFT;
    if (scan == SCANCODE_RSHIFT) return VK_RSHIFT;
    return 0;
}

void KeyboardProcessMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == WM_ACTIVATEAPP) {
        // Releases are not seen while another application has the keyboard, so forget every key.
        KeyboardClear();
        MouseProcessMessage(message, wParam, lParam);
        return;
    }
    bool down;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) down = true;
    else if (message == WM_KEYUP || message == WM_SYSKEYUP) down = false;
    else return;

    if (wParam > 255) return;
    int vk = static_cast<int>(wParam);
    bool extended = (static_cast<uint64_t>(lParam) >> 24) & 1u;
    switch (vk) {
    case VK_SHIFT:
        vk = ShiftFromScanCode((static_cast<uint64_t>(lParam) >> 16) & 0xFF);
        // One Shift message cannot say which side was let go, so a release drops both.
        if (!down) {
            KeyBitSet(VK_LSHIFT, false);
            KeyBitSet(VK_RSHIFT, false);
        }
        break;
    case VK_CONTROL: vk = extended ? VK_RCONTROL : VK_LCONTROL; break;
    case VK_MENU: vk = extended ? VK_RMENU : VK_LMENU; break;
    default: break;
    }
    KeyBitSet(vk, down);
}

static int16_t AsyncQuery(int vk) {
    bool held = KeyBit(vk);
    bool pressed = key_pressed_since_query[vk];
    key_pressed_since_query[vk] = false;
    return static_cast<int16_t>((held ? 0x8000 : 0) | (pressed ? 1 : 0));
}

int16_t InputAsyncKeyState(int vk) {
    if (vk < 0 || vk > 254) return 0;
    // The generic modifier bits are never set; either side answers for them.
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        int left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        int16_t a = AsyncQuery(left);
        int16_t b = AsyncQuery(left + 1);
        return static_cast<int16_t>(a | b);
    }
    return AsyncQuery(vk);
}
