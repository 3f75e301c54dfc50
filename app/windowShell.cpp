// The main window procedure: input messages to the input handlers, and the close confirmation.
#include "app/app.h"
#include "editor/editor.h"
#include "input/input.h"
#include "platform/platform.h"
#include "render/render.h"

static bool IsKeyboardMessage(uint32_t message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

static bool IsMouseMessage(uint32_t message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_MOUSEHOVER: return true;
    default: return false;
    }
}

static bool IsButtonDownMessage(uint32_t message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_XBUTTONDOWN;
}

// The frame in which the game last became active; a press in that frame is the click that brought
// the window back, which only activates it: no attack, no resume.
static uint32_t main_window_activated_frame = UINT32_MAX;
static bool main_window_active = true;

int64_t MainWindowProc(uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == WM_ACTIVATEAPP) {
        if (wParam != 0 && !main_window_active) main_window_activated_frame = frame_counter;
        main_window_active = wParam != 0;
    }
    if (IsButtonDownMessage(message) && frame_counter == main_window_activated_frame) {
        // The press still says where the pointer is.
        MouseProcessMessage(WM_MOUSEMOVE, wParam, lParam);
        return 0;
    }
    if (IsKeyboardMessage(message) || message == WM_ACTIVATEAPP) KeyboardProcessMessage(message, wParam, lParam);
    if (IsMouseMessage(message) || message == WM_ACTIVATEAPP) MouseProcessMessage(message, wParam, lParam);

    switch (message) {
    case WM_DESTROY:
        PlatformQuitPost(0);
        return 0;
    case WM_CLOSE:
        // The window never closes without the player's OK; Cancel is the default answer.
        if (PlatformMessageBox("終了しますか？", "確認", PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL) ==
            PLATFORM_MSGBOX_ANSWER_OK) {
            MainWindowProc(WM_DESTROY, 0, 0);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) MainWindowProc(WM_CLOSE, 0, 0);
        return 0;
    default: return 0;
    }
}

static bool AppKeyHeld(int32_t vk) { return (key_live[vk / 32] >> (vk % 32)) & 1u; }

static void AppMousePosition(int32_t* x, int32_t* y) {
    *x = mouse_live.x;
    *y = mouse_live.y;
}

static uint32_t AppFrameNumber() { return frame_counter; }

const PLATFORM_CALLBACKS app_platform_callbacks = {
    .windowProc = MainWindowProc,
    .editorWindowEvent = EditorWindowProcessEvent,
    .editorWindowDraw = EditorWindowDraw,
    .letterbox = RenderLetterbox,
    .screenshotRequest = RenderScreenshotRequest,
    .keyHeld = AppKeyHeld,
    .mousePosition = AppMousePosition,
    .frameNumber = AppFrameNumber,
};
