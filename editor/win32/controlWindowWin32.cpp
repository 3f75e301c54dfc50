// The editor's control window on Windows: real Win32 controls on "GameWindow_Edit".
#include "editor/editor.h"
#include "platform/platform.h"
#include "platform/win32/win32Native.h"

void EditorWindowProcessEvent(const void* nativeEvent) {
    WIN32_WINDOW_MESSAGE* m = static_cast<WIN32_WINDOW_MESSAGE*>(const_cast<void*>(nativeEvent));
    (void)m;
}

void EditorWindowDraw() {}
