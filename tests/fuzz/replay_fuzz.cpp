// Feeds arbitrary replay text to the line reader, one line at a time, as a replay file is read.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "editor/editor.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Longer than any line the reader keeps, so the too-long refusal is reached as well.
    static char line[4096];
    // The editor's commands are known, as in the game's run.
    PlatformReplayCommandsSet(&editor_command_table);
    size_t start = 0;
    while (start <= size) {
        size_t end = start;
        while (end < size && data[end] != '\n') end++;
        size_t length = end - start;
        if (length >= sizeof line) length = sizeof line - 1;
        std::memcpy(line, data + start, length);
        line[length] = 0;

        uint32_t frame = 0;
        PLATFORM_EVENT event = {};
        const char* reason = nullptr;
        int result = PlatformReplayLineRead(line, &frame, &event, &reason);
        // Every refusal says why; every event read is one the platform knows how to deliver.
        if (result < -1 || result > 1) abort();
        if (result == -1 && (reason == nullptr || reason[0] == 0)) abort();
        if (result == 1 && (event.kind < PLATFORM_EVENT_KEY || event.kind >= PLATFORM_EVENT_KIND_COUNT)) abort();
        if (result == 1 && event.kind == PLATFORM_EVENT_EDITOR && event.button == EDITOR_COMMAND_ADD && (!event.text || !event.text[0])) abort();
        if (result == 1 && event.kind == PLATFORM_EVENT_KEY && (event.key < 0 || event.key > 255)) abort();
        start = end + 1;
    }
    return 0;
}
