// romcheck's sound part: one WAV file described, and every sound of the table loaded.
#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"
#include "platform/platform.h"
#include "tools/romcheck/romcheck.h"

int RomcheckWavCommand(const char* path) {
    WAV_INFO info;
    uint8_t* samples = nullptr;
    // Refused as the game refuses it: the reader's checks, then the sound path's.
    const bool ok = WavLoadFile(path, &info, &samples) && SoundMixCheck(&info, AUDIO_MIX_RATE_DEFAULT);
    std::free(samples);
    if (!ok) {
        std::fprintf(stderr, "romcheck: %s: %s\n", path, info.error);
        return 1;
    }
    std::printf("channels %u rate %u bits %u frames %u\n", info.format.channels, info.format.samplesPerSec,
                info.format.bitsPerSample, info.frameCount);
    return 0;
}

int RomcheckSounds() {
    int failures = 0;
    for (int32_t k = 0; k < SOUND_ID_MAX; ++k) {
        char named[256];
        std::snprintf(named, sizeof named, "rom/%s.wav", sound_names[k]);
        char path[FILES_PATH_MAX];
        if (!RomPath(named, path, sizeof path)) std::snprintf(path, sizeof path, "%s", named);
        WAV_INFO info;
        uint8_t* samples = nullptr;
        const bool ok = WavLoadFile(path, &info, &samples) && SoundMixCheck(&info, AUDIO_MIX_RATE_DEFAULT);
        std::free(samples);
        if (!ok) {
            std::fprintf(stderr, "romcheck: sound %s: %s\n", path, info.error);
            failures += 1;
        }
    }
    return failures;
}
