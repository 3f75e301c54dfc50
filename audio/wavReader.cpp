// The WAV reader: walks the RIFF chunks of a file image, takes its "fmt " record and its "data" chunk.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The sub-format GUID of an extensible record after its first two bytes (the plain format tag).
const uint8_t wav_subformat_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t ReadU16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

bool Refuse(WAV_INFO* info, const char* format, ...) __attribute__((format(printf, 2, 3)));

bool Refuse(WAV_INFO* info, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(info->error, sizeof info->error, format, args);
    va_end(args);
    return false;
}

// A chunk id for messages, with anything unprintable shown as '?'.
void ChunkName(const uint8_t* id, char name[5]) {
    for (int i = 0; i < 4; ++i) name[i] = (id[i] >= 0x20 && id[i] < 0x7F) ? (char)id[i] : '?';
    name[4] = 0;
}

bool FormatRead(const uint8_t* chunk, uint32_t size, WAV_INFO* info) {
    WAV_FORMAT& f = info->format;
    if (size < 16) return Refuse(info, "\"fmt \" chunk is %u bytes, shorter than 16", size);
    f.formatTag = ReadU16(chunk + 0);
    f.channels = ReadU16(chunk + 2);
    f.samplesPerSec = ReadU32(chunk + 4);
    f.avgBytesPerSec = ReadU32(chunk + 8);
    f.blockAlign = ReadU16(chunk + 12);
    f.bitsPerSample = ReadU16(chunk + 14);
    f.extraSize = size >= 18 ? ReadU16(chunk + 16) : 0;

    if (f.channels == 0) return Refuse(info, "channel count is 0");
    if (f.samplesPerSec == 0) return Refuse(info, "sample rate is 0");
    if (f.blockAlign == 0) return Refuse(info, "block alignment is 0");

    uint16_t tag = f.formatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        // The sub-format sits at bytes 24 ... 39, after the valid bits and the channel mask.
        if (size < 40 || f.extraSize < 22) return Refuse(info, "extensible format record is too short");
        const uint8_t* guid = chunk + 24;
        if (std::memcmp(guid + 2, wav_subformat_tail, sizeof wav_subformat_tail) != 0)
            return Refuse(info, "extensible format has an unknown sub-format");
        tag = ReadU16(guid);
        f.channelMask = ReadU32(chunk + 20);
    }
    if (tag == WAVE_FORMAT_PCM) {
        f.sampleType = WAV_SAMPLE_INT;
        if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 && f.bitsPerSample != 32)
            return Refuse(info, "PCM with %u bits per sample (8, 16, 24 or 32 are read)", f.bitsPerSample);
    } else if (tag == WAVE_FORMAT_IEEE_FLOAT) {
        f.sampleType = WAV_SAMPLE_FLOAT;
        if (f.bitsPerSample != 32)
            return Refuse(info, "float with %u bits per sample (32 is read)", f.bitsPerSample);
    } else {
        return Refuse(info, "compressed format tag %u (only PCM and float are read)", tag);
    }
    if (f.blockAlign != f.channels * (f.bitsPerSample / 8))
        return Refuse(info, "block alignment %u does not fit %u channels of %u bits", f.blockAlign, f.channels,
                      f.bitsPerSample);
    return true;
}

}  // namespace

bool WavParse(const uint8_t* bytes, uint64_t size, WAV_INFO* info) { return WavParseHead(bytes, size, size, info); }

bool WavParseHead(const uint8_t* bytes, uint64_t headSize, uint64_t size, WAV_INFO* info) {
    std::memset(info, 0, sizeof *info);
    if (headSize > size) headSize = size;
    if (size < 12 || headSize < 12 || std::memcmp(bytes, "RIFF", 4) != 0) return Refuse(info, "not a RIFF file");
    if (std::memcmp(bytes + 8, "WAVE", 4) != 0) return Refuse(info, "RIFF form is not \"WAVE\"");
    uint64_t riffSize = ReadU32(bytes + 4);
    if (riffSize < 4) return Refuse(info, "RIFF chunk is too short");
    // Chunks are looked for inside the RIFF chunk, which reaches no further than the file (a cut-off
    // file); a chunk's body is checked against the file itself.
    uint64_t end = 8 + riffSize;
    if (end > size) end = size;

    bool haveFormat = false;
    uint64_t at = 12;
    while (at + 8 <= end) {
        if (at + 8 > headSize) return Refuse(info, "no sample data within the first %llu bytes", (unsigned long long)headSize);
        const uint8_t* id = bytes + at;
        uint64_t chunkSize = ReadU32(bytes + at + 4);
        uint64_t body = at + 8;
        bool isData = std::memcmp(id, "data", 4) == 0;
        // Only the "data" chunk that follows the format may be longer than the file.
        if (body + chunkSize > size && !(isData && haveFormat)) {
            char name[5];
            ChunkName(id, name);
            return Refuse(info, "chunk \"%s\" of %llu bytes runs past the end of the file", name,
                          (unsigned long long)chunkSize);
        }
        if (!haveFormat && std::memcmp(id, "fmt ", 4) == 0) {
            if (body + chunkSize > headSize)
                return Refuse(info, "no sample data within the first %llu bytes", (unsigned long long)headSize);
            if (!FormatRead(bytes + body, (uint32_t)chunkSize, info)) return false;
            haveFormat = true;
        } else if (isData && haveFormat) {
            uint64_t count = chunkSize;
            if (body + count > size) {
                // Cut off: keep the whole sample frames that are present.
                count = size - body;
                count -= count % info->format.blockAlign;
            }
            info->dataOffset = body;
            info->byteCount = (uint32_t)count;
            info->frameCount = (uint32_t)(count / info->format.blockAlign);
            return true;
        }
        // Chunks are padded to an even size.
        at = body + chunkSize + (chunkSize & 1);
    }
    if (!haveFormat) return Refuse(info, "no \"fmt \" chunk");
    return Refuse(info, "no \"data\" chunk after the \"fmt \" chunk");
}

bool WavLoadFile(const char* path, WAV_INFO* info, uint8_t** samples) {
    *samples = nullptr;
    std::memset(info, 0, sizeof *info);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    switch (PlatformFileReadAlloc(path, WAV_FILE_BYTES_MAX, &bytes, &size)) {
    case PLATFORM_FILE_OK: break;
    case PLATFORM_FILE_MISSING: return Refuse(info, "cannot open the file");
    case PLATFORM_FILE_NOT_REGULAR: return Refuse(info, "not a regular file");
    case PLATFORM_FILE_TOO_LARGE: return Refuse(info, "larger than %u MiB", static_cast<unsigned>(WAV_FILE_BYTES_MAX >> 20));
    default: return Refuse(info, "cannot read the file");
    }
    if (!WavParse(bytes, (uint64_t)size, info)) {
        std::free(bytes);
        return false;
    }
    // Keep only the sample bytes: move them to the front and give back the rest.
    std::memmove(bytes, bytes + info->dataOffset, info->byteCount);
    uint8_t* shrunk = (uint8_t*)std::realloc(bytes, info->byteCount > 0 ? info->byteCount : 1);
    *samples = shrunk ? shrunk : bytes;
    return true;
}
