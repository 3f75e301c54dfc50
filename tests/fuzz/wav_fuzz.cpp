// Fuzz target for the WAV reader: any bytes are read or refused, never read past.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "audio/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so a read past the end is caught by the sanitizer.
    uint8_t* bytes = (uint8_t*)std::malloc(size > 0 ? size : 1);
    if (!bytes) return 0;
    if (size > 0) std::memcpy(bytes, data, size);
    WAV_INFO info;
    if (WavParse(bytes, size, &info)) {
        const WAV_FORMAT& f = info.format;
        if (info.dataOffset + info.byteCount > size) std::abort();
        if ((uint64_t)info.frameCount * f.blockAlign > info.byteCount) std::abort();
        if (f.channels < 1 || f.blockAlign != f.channels * (f.bitsPerSample / 8)) std::abort();
        // Touch every sample byte the game would convert.
        volatile uint32_t sum = 0;
        for (uint32_t i = 0; i < info.byteCount; ++i) sum = sum + bytes[info.dataOffset + i];
        // Mix the first frames down as the device would, whatever the channel count and layout says;
        // the result is always a number, within full scale for integer samples.
        float stereo[2 * 64];
        const uint32_t count = info.frameCount < 64 ? info.frameCount : 64;
        WavFramesMixDown(f, bytes + info.dataOffset, count, stereo);
        const float limit = f.sampleType == WAV_SAMPLE_INT ? 1.0001f : 16.001f;
        for (uint32_t i = 0; i < 2 * count; ++i)
            if (!(stereo[i] >= -limit && stereo[i] <= limit)) std::abort();
        // The sound path's own checks: a sound it takes has a rate in range and a mix under the cap,
        // at whatever rate the device runs; one it refuses says why.
        for (int32_t mixRate : {8000, AUDIO_MIX_RATE_DEFAULT, 192000}) {
            WAV_INFO checked = info;
            checked.error[0] = 0;
            if (SoundMixCheck(&checked, mixRate)) {
                if (f.samplesPerSec < AUDIO_SOUND_RATE_MIN || f.samplesPerSec > AUDIO_SOUND_RATE_MAX) std::abort();
                if (SoundMixBytes(info.frameCount, f.samplesPerSec, mixRate) > AUDIO_SOUND_MIX_BYTES_MAX) std::abort();
            } else if (checked.error[0] == 0) {
                std::abort();
            }
        }
    } else if (info.error[0] == 0) {
        std::abort();  // a refusal always says why
    }
    std::free(bytes);
    return 0;
}
