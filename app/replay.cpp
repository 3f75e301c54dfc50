// Replay files: scripted input events, each delivered just before the frame it names.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "app/app.h"
#include "audio/audio.h"
#include "editor/editor.h"
#include "platform/platform.h"

// Recordings say the volume in the game's own levels.
static_assert(PLATFORM_REPLAY_VOLUME_MAX == AUDIO_MASTER_LEVEL_MAX, "a settings line holds a master level");

struct REPLAY_EVENT {
    uint32_t frame;
    PLATFORM_EVENT event;
};

// Read whole at start-up; delivery only walks it, so frames allocate nothing.
static std::vector<REPLAY_EVENT> replay_events;
static size_t replay_cursor;
static bool replay_loaded;
// The answers of the recorded message boxes, handed to the boxes in order as they come up.
static std::vector<REPLAY_EVENT> replay_answers;
static size_t replay_answer_cursor;
// The map names of editor commands; a deque, so the events' pointers into it stay valid.
static std::deque<std::string> replay_texts;
// The seed recorded for the next game, taken by the block manager when the game starts.
static bool replay_seed_pending;
static uint32_t replay_seed;

// Gives each box the next recorded answer if it was recorded in this frame. Answers of frames gone
// by belong to boxes that did not come up this time; they are dropped rather than given to a later
// box, so one missing box does not shift every answer after it.
static bool ReplayMessageBoxAnswer(PLATFORM_MSGBOX_ANSWER* answer) {
    while (replay_answer_cursor < replay_answers.size() && replay_answers[replay_answer_cursor].frame < frame_counter)
        replay_answer_cursor += 1;
    if (replay_answer_cursor >= replay_answers.size() || replay_answers[replay_answer_cursor].frame != frame_counter)
        return false;
    *answer = static_cast<PLATFORM_MSGBOX_ANSWER>(replay_answers[replay_answer_cursor].event.button);
    replay_answer_cursor += 1;
    return true;
}

// Hours of recorded input fit in a few megabytes; anything beyond this is not a replay.
constexpr size_t REPLAY_FILE_BYTES_MAX = 64u << 20;

bool ReplayLoad(const char* path, char* message, int messageSize) {
    ReplayUnload();
    uint8_t* bytes = nullptr;
    size_t size = 0;
    const PLATFORM_FILE_RESULT read = PlatformFileReadAlloc(path, REPLAY_FILE_BYTES_MAX, &bytes, &size);
    if (read != PLATFORM_FILE_OK) {
        snprintf(message, static_cast<size_t>(messageSize), "velmora: cannot read the replay file %s: %s", path,
                 read == PLATFORM_FILE_MISSING ? strerror(ENOENT) : PlatformFileResultText(read));
        return false;
    }
    const char* text = reinterpret_cast<const char*>(bytes);
    char line[PLATFORM_REPLAY_LINE_MAX + 2];
    int lineNumber = 0;
    uint32_t lastFrame = 0;
    bool ok = true;
    bool settingsGiven = false;
    PLATFORM_EVENT settingsRecorded = {};
    for (size_t at = 0; at < size && ok;) {
        lineNumber += 1;
        const char* end = static_cast<const char*>(memchr(text + at, '\n', size - at));
        // The line with its line break, as the parser takes it.
        const size_t length = end ? static_cast<size_t>(end - (text + at)) + 1 : size - at;
        const char* reason = nullptr;
        if (length > PLATFORM_REPLAY_LINE_MAX) {
            reason = "line too long";
        } else if (memchr(text + at, '\0', length)) {
            reason = "a NUL byte in the line";
        }
        REPLAY_EVENT entry = {};
        int parsed = -1;
        if (!reason) {
            memcpy(line, text + at, length);
            line[length] = '\0';
            parsed = PlatformReplayLineRead(line, &entry.frame, &entry.event, &reason);
        }
        at += length;
        if (parsed == 0) continue;
        if (parsed > 0 && entry.frame < lastFrame) {
            parsed = -1;
            reason = "frame numbers must not go down";
        }
        if (parsed < 0) {
            snprintf(message, static_cast<size_t>(messageSize), "velmora: %s:%d: bad replay line: %s", path,
                     lineNumber, reason);
            ok = false;
            break;
        }
        lastFrame = entry.frame;
        if (entry.event.text) {
            replay_texts.emplace_back(entry.event.text);
            entry.event.text = replay_texts.back().c_str();
        }
        if (entry.event.kind == PLATFORM_EVENT_SETTINGS) {
            if (settingsGiven) {
                snprintf(message, static_cast<size_t>(messageSize), "velmora: %s:%d: bad replay line: settings given twice",
                         path, lineNumber);
                ok = false;
                break;
            }
            settingsGiven = true;
            settingsRecorded = entry.event;
        } else if (entry.event.kind == PLATFORM_EVENT_MSGBOX) {
            replay_answers.push_back(entry);
        } else {
            replay_events.push_back(entry);
        }
    }
    free(bytes);
    if (!ok) {
        ReplayUnload();
        return false;
    }
    replay_loaded = true;
    PlatformPadScriptEnable(true);
    PlatformMessageBoxScript(ReplayMessageBoxAnswer);
    // The run plays at the volume it was recorded with, or at the defaults for a recording that does
    // not say, never at what settings.txt holds here: the sounds must not differ from folder to folder.
    const SETTINGS defaults = SettingsDefaults();
    SettingsReplayAudioSet(true, settingsGiven ? settingsRecorded.x : defaults.volume,
                           settingsGiven ? settingsRecorded.down : defaults.mute);
    return true;
}

void ReplayUnload() {
    replay_events.clear();
    replay_answers.clear();
    replay_texts.clear();
    replay_cursor = 0;
    replay_answer_cursor = 0;
    replay_seed_pending = false;
    replay_loaded = false;
    PlatformMessageBoxScript(nullptr);
    SettingsReplayAudioSet(false, 0, false);
}

void ReplaySettingsRecord() {
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_SETTINGS;
    event.x = audio_master_level;
    event.down = audio_master_muted;
    PlatformEventRecord(event);
}

void ReplayDeliver(uint32_t frame) {
    if (!replay_loaded) return;
    while (replay_cursor < replay_events.size() && replay_events[replay_cursor].frame <= frame) {
        const PLATFORM_EVENT& event = replay_events[replay_cursor].event;
        replay_cursor += 1;
        if (event.kind == PLATFORM_EVENT_SEED) {
            replay_seed_pending = true;
            replay_seed = event.value;
        } else if (event.kind == PLATFORM_EVENT_EDITOR) {
            EditorControlReplay(event);
        } else {
            PlatformEventDeliver(event);
        }
        if (PlatformQuitPending()) return;
    }
}

uint32_t GameSeedChoose() {
    uint32_t seed = 0;
    if (run_options.hasSeed) {
        seed = run_options.seed;
    } else if (replay_seed_pending) {
        seed = replay_seed;
    } else {
        seed = static_cast<uint32_t>(std::time(nullptr) + std::clock());
    }
    replay_seed_pending = false;
    PLATFORM_EVENT event = {};
    event.kind = PLATFORM_EVENT_SEED;
    event.value = seed;
    PlatformEventRecord(event);
    return seed;
}
