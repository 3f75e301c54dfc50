// The SDL backend's streamed voices: a long 16-bit sound played from its file a piece at a time.
#include "audio/audio.h"
#include "audio/sdl/audioSdl.h"
#include "platform/platform.h"

namespace {

// The file's head read to find its format and sample data; a header longer than this is not streamed.
constexpr size_t SDL_STREAM_HEAD_BYTES = 64u << 10;
// Frames read at a time: under a second of music, read every few of the callback's pulls.
constexpr uint32_t SDL_STREAM_WINDOW_FRAMES = 32768;
// The game streams its music only; a few spare records for sounds loaded outside the table.
constexpr int32_t SDL_STREAM_MAX = 4;

struct SDL_STREAM {
    bool used;
    int32_t slot;  // the voice it plays
    PLATFORM_FILE_OPEN file;
    uint64_t dataOffset;
    uint32_t frameCount;
    uint16_t blockAlign;
    uint32_t windowFirst;  // the frames held: windowCount of them from windowFirst on
    uint32_t windowCount;
    uint8_t window[SDL_STREAM_WINDOW_FRAMES * 2 * AUDIO_MIX_CHANNELS];
};

SDL_STREAM sdl_streams[SDL_STREAM_MAX];
uint8_t sdl_stream_head[SDL_STREAM_HEAD_BYTES];

SDL_STREAM* SdlStreamOf(int32_t slot) {
    for (SDL_STREAM& stream : sdl_streams)
        if (stream.used && stream.slot == slot) return &stream;
    return nullptr;
}

// The window filled from frame `first` on; false when nothing could be read there.
bool SdlStreamFill(SDL_STREAM& stream, uint32_t first) {
    uint32_t want = stream.frameCount - first;
    if (want > SDL_STREAM_WINDOW_FRAMES) want = SDL_STREAM_WINDOW_FRAMES;
    const size_t got = PlatformFileReadAt(&stream.file, stream.dataOffset + (uint64_t)first * stream.blockAlign,
                                          stream.window, (size_t)want * stream.blockAlign);
    stream.windowFirst = first;
    stream.windowCount = (uint32_t)(got / stream.blockAlign);
    return stream.windowCount > 0;
}

}  // namespace

// Opened like every file the game reads: only a regular file within the sounds' limit, and opening it
// never waits.
bool SdlStreamOpen(int32_t slot, const char* path, uint64_t bytesMin, WAV_INFO* info) {
    SDL_STREAM* stream = nullptr;
    for (SDL_STREAM& s : sdl_streams)
        if (!s.used) stream = &s;
    if (!stream || !path || SdlStreamOf(slot)) return false;
    PLATFORM_FILE_OPEN file;
    if (PlatformFileOpen(path, WAV_FILE_BYTES_MAX, &file) != PLATFORM_FILE_OK) return false;
    bool ok = file.length >= bytesMin;
    if (ok) {
        const size_t head = PlatformFileReadAt(&file, 0, sdl_stream_head, sizeof sdl_stream_head);
        ok = WavParseHead(sdl_stream_head, head, file.length, info) && info->frameCount > 0;
    }
    if (!ok) {
        PlatformFileClose(&file);
        return false;
    }
    stream->used = true;
    stream->slot = slot;
    stream->file = file;
    stream->dataOffset = info->dataOffset;
    stream->frameCount = info->frameCount;
    stream->blockAlign = info->format.blockAlign;
    stream->windowFirst = 0;
    stream->windowCount = 0;
    return true;
}

const uint8_t* SdlStreamFetch(int32_t slot, uint32_t first, uint32_t* count) {
    SDL_STREAM* stream = SdlStreamOf(slot);
    const uint32_t want = *count;
    *count = 0;
    if (!stream || first >= stream->frameCount) return nullptr;
    if (first < stream->windowFirst || first >= stream->windowFirst + stream->windowCount) {
        if (!SdlStreamFill(*stream, first)) return nullptr;
    }
    const uint32_t held = stream->windowFirst + stream->windowCount - first;
    *count = want < held ? want : held;
    return stream->window + (size_t)(first - stream->windowFirst) * stream->blockAlign;
}

// The start read ahead when a play begins, so the first pull of the callback finds it in memory.
void SdlStreamRewind(int32_t slot) {
    SDL_STREAM* stream = SdlStreamOf(slot);
    if (stream && !(stream->windowFirst == 0 && stream->windowCount > 0)) SdlStreamFill(*stream, 0);
}

bool SdlStreamHas(int32_t slot) { return SdlStreamOf(slot) != nullptr; }

void SdlStreamClose(int32_t slot) {
    SDL_STREAM* stream = SdlStreamOf(slot);
    if (!stream) return;
    PlatformFileClose(&stream->file);
    stream->used = false;
    stream->windowCount = 0;
}
