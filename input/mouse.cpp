// The live mouse: buttons, client-area position and wheel sum, written by the window procedure.
#include "input/input.h"
#include "platform/platform.h"

MOUSE_STATE mouse_live;

// Buttons that went down since the last frame's snapshot: a click shorter than a frame still counts.
static bool mouse_left_tapped, mouse_middle_tapped, mouse_right_tapped;

// The sum of two 32-bit values wrapping around as the platform's integer does, without overflow.
int32_t InputWrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void MouseSnapshotTake(MOUSE_STATE& snapshot) {
    snapshot = mouse_live;
    snapshot.leftButton = snapshot.leftButton || mouse_left_tapped;
    snapshot.middleButton = snapshot.middleButton || mouse_middle_tapped;
    snapshot.rightButton = snapshot.rightButton || mouse_right_tapped;
    mouse_left_tapped = mouse_middle_tapped = mouse_right_tapped = false;
}

void MouseProcessMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
    case WM_ACTIVATEAPP:
        // Deactivation lets go of the buttons and forgets the position; the wheel sum is kept.
        if (wParam == 0) {
            mouse_live.leftButton = mouse_live.middleButton = mouse_live.rightButton = false;
            mouse_live.x = mouse_live.y = 0;
            mouse_left_tapped = mouse_middle_tapped = mouse_right_tapped = false;
        }
        return;
    case WM_LBUTTONDOWN: mouse_live.leftButton = mouse_left_tapped = true; break;
    case WM_LBUTTONUP: mouse_live.leftButton = false; break;
    case WM_RBUTTONDOWN: mouse_live.rightButton = mouse_right_tapped = true; break;
    case WM_RBUTTONUP: mouse_live.rightButton = false; break;
    case WM_MBUTTONDOWN: mouse_live.middleButton = mouse_middle_tapped = true; break;
    case WM_MBUTTONUP: mouse_live.middleButton = false; break;
    case WM_MOUSEWHEEL:
        mouse_live.scrollWheelValue =
            InputWrapAdd(mouse_live.scrollWheelValue, static_cast<int16_t>((wParam >> 16) & 0xFFFF));
        return;
    case WM_MOUSEMOVE:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_MOUSEHOVER: break;
    default: return;
    }
    mouse_live.x = mouse_live.lastX = static_cast<int16_t>(lParam & 0xFFFF);
    mouse_live.y = mouse_live.lastY = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}

void MouseScreenPosition(double* x, double* y) {
    const double clientToScreen = 10.0 / 7.0;
    *x = mouse_snapshot.x * clientToScreen;
    *y = mouse_snapshot.y * clientToScreen;
}
