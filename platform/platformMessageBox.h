// Modal message boxes and their scripted answers in a replay.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Message boxes. Headless answers the default button and writes it to the trace.
enum PLATFORM_MSGBOX_BUTTONS : int32_t {
    PLATFORM_MSGBOX_OK = 0,
    PLATFORM_MSGBOX_OKCANCEL = 1,             // OK is the default
    PLATFORM_MSGBOX_OKCANCEL_DEFCANCEL = 2,   // Cancel is the default
    PLATFORM_MSGBOX_RETRYCANCEL = 3,          // Retry is the default
};

enum PLATFORM_MSGBOX_ANSWER : int32_t {
    PLATFORM_MSGBOX_ANSWER_OK = 0,
    PLATFORM_MSGBOX_ANSWER_CANCEL = 1,
    PLATFORM_MSGBOX_ANSWER_RETRY = 2,
};

PLATFORM_MSGBOX_ANSWER PlatformMessageBox(const char* text, const char* caption, PLATFORM_MSGBOX_BUTTONS buttons);
// The default button's answer: what headless runs and a box that cannot be shown answer.
PLATFORM_MSGBOX_ANSWER PlatformMessageBoxDefault(PLATFORM_MSGBOX_BUTTONS buttons);
// A replay answers the boxes as the recorded player did: the script gives the next box's answer, or
// false to ask as usual. An answer the box does not offer is not taken. nullptr: no script.
typedef bool (*PLATFORM_MSGBOX_SCRIPT)(PLATFORM_MSGBOX_ANSWER* answer);
void PlatformMessageBoxScript(PLATFORM_MSGBOX_SCRIPT script);
