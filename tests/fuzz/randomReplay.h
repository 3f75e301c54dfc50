// Turns a stream of bytes into replay text: random keys, mouse, wheel, pad, focus and close events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Where the bytes come from: a fuzzer's input (ends when it runs dry) or a seeded generator.
struct RANDOM_REPLAY_SOURCE {
    const uint8_t* data;
    size_t size;
    size_t cursor;
    uint64_t state;  // used once data is nullptr
};

inline RANDOM_REPLAY_SOURCE RandomReplaySourceBytes(const uint8_t* data, size_t size) {
    return RANDOM_REPLAY_SOURCE{data, size, 0, 0};
}

inline RANDOM_REPLAY_SOURCE RandomReplaySourceSeed(uint64_t seed) {
    return RANDOM_REPLAY_SOURCE{nullptr, 0, 0, seed * 0x9E3779B97F4A7C15ull + 1};
}

inline bool RandomReplayEmpty(const RANDOM_REPLAY_SOURCE& source) {
    return source.data != nullptr && source.cursor >= source.size;
}

inline uint32_t RandomReplayByte(RANDOM_REPLAY_SOURCE& source) {
    if (source.data) return source.cursor < source.size ? source.data[source.cursor++] : 0;
    // xorshift64*: the same sequence for a seed on every machine.
    source.state ^= source.state >> 12;
    source.state ^= source.state << 25;
    source.state ^= source.state >> 27;
    return static_cast<uint32_t>((source.state * 0x2545F4914F6CDD1Dull) >> 56);
}

inline int32_t RandomReplayRange(RANDOM_REPLAY_SOURCE& source, int32_t low, int32_t high) {
    uint32_t value = RandomReplayByte(source) | (RandomReplayByte(source) << 8);
    return low + static_cast<int32_t>(value % static_cast<uint32_t>(high - low + 1));
}

// Writes events from frame `first` up to frame `last`. The game starts with a right click on the
// title; the player then moves and clicks around the well, with everything else mixed in rarely
// enough that games run on long enough to reach drops, links, walls and game over.
inline std::string RandomReplayText(RANDOM_REPLAY_SOURCE& source, uint32_t first, uint32_t last, bool editor) {
    static const char* const keys[] = {"SPACE", "A",    "D",     "W",  "S",    "LSHIFT", "RSHIFT",
                                       "LEFT",  "RIGHT", "UP",   "DOWN", "RETURN"};
    // Keys that leave the game or the scene, kept rare so that games run long enough.
    static const char* const rare_keys[] = {"ESCAPE", "DELETE", "F9",  "BACK", "LCONTROL",
                                            "RCONTROL", "INSERT", "TAB", "Q",    "7"};
    static const char* const buttons[] = {"left", "right", "middle"};
    static const char* const pad_buttons[] = {"A",    "B",    "X",     "Y",     "START",  "BACK",
                                              "UP",   "DOWN", "LEFT",  "RIGHT", "LTHUMB", "RTHUMB"};
    std::string text;
    char line[128];
    uint32_t frame = first;
    if (!editor) {
        snprintf(line, sizeof line, "%u mouse right down\n%u mouse right up\n", first + 30, first + 31);
        text += line;
        frame = first + 40;
    }
    while (frame < last && !RandomReplayEmpty(source)) {
        frame += static_cast<uint32_t>(RandomReplayByte(source) % 12);
        int32_t pick = RandomReplayRange(source, 0, 999);
        if (pick < 380) {
            // Inside the window most of the time, now and then outside it.
            bool outside = RandomReplayByte(source) < 16;
            int32_t x = outside ? RandomReplayRange(source, -400, 1800) : RandomReplayRange(source, 250, 1100);
            int32_t y = outside ? RandomReplayRange(source, -300, 1100) : RandomReplayRange(source, 0, 755);
            snprintf(line, sizeof line, "%u mouse move %d %d\n", frame, x, y);
        } else if (pick < 700) {
            uint32_t up = frame + RandomReplayByte(source) % 4;
            snprintf(line, sizeof line, "%u mouse left down\n%u mouse left up\n", frame, up);
            frame = up;
        } else if (pick < 720) {
            const char* button = buttons[RandomReplayByte(source) % 3];
            snprintf(line, sizeof line, "%u mouse %s %s\n", frame, button, RandomReplayByte(source) & 1 ? "down" : "up");
        } else if (pick < 860) {
            bool rare = RandomReplayByte(source) < 8;
            const char* key = rare ? rare_keys[RandomReplayByte(source) % (sizeof rare_keys / sizeof rare_keys[0])]
                                   : keys[RandomReplayByte(source) % (sizeof keys / sizeof keys[0])];
            snprintf(line, sizeof line, "%u key %s %s\n", frame, key, RandomReplayByte(source) & 1 ? "down" : "up");
        } else if (pick < 880) {
            int32_t delta = RandomReplayByte(source) < 32 ? RandomReplayRange(source, -32768, 32767)
                                                           : 120 * RandomReplayRange(source, -3, 3);
            snprintf(line, sizeof line, "%u wheel %d\n", frame, delta);
        } else if (pick < 890) {
            snprintf(line, sizeof line, "%u pad %s\n", frame, RandomReplayByte(source) & 1 ? "connect" : "disconnect");
        } else if (pick < 950) {
            const char* button = pad_buttons[RandomReplayByte(source) % 12];
            snprintf(line, sizeof line, "%u pad button %s %s\n", frame, button,
                     RandomReplayByte(source) & 1 ? "down" : "up");
        } else if (pick < 985) {
            snprintf(line, sizeof line, "%u pad stick %d %d\n", frame, RandomReplayRange(source, -32768, 32767),
                     RandomReplayRange(source, -32768, 32767));
        } else if (pick < 998) {
            snprintf(line, sizeof line, "%u focus %s\n", frame, RandomReplayByte(source) & 1 ? "lost" : "gained");
        } else {
            snprintf(line, sizeof line, "%u close\n", frame);
        }
        text += line;
    }
    return text;
}
