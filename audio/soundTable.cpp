// The sound table: start-up, loading the sounds, play / stop / volume by id, and shut-down.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"
#include "platform/platform.h"

#define SOUND_NAME(name, file) file,
const char* const sound_names[SOUND_ID_MAX] = {SOUND_TABLE(SOUND_NAME)};
#undef SOUND_NAME

int32_t sound_ids[SOUND_ID_MAX];
int32_t sound_count;
int32_t sound_voice_slot[SOUND_ID_MAX];
SOUND_VOICE sound_voices[SOUND_VOICE_COUNT];
int32_t audio_master_level = AUDIO_MASTER_LEVEL_MAX;
bool audio_master_muted;

// Silent until AudioInit finds a device, so loading works even before start-up (romcheck, tests).
const AUDIO_BACKEND* audio_backend = &audio_backend_null;

namespace {

// The slot of a sound id that can be played, or -1; every operation checks the id this way.
int32_t SoundSlot(int32_t id) {
    if (id < 0 || id >= sound_count || id >= SOUND_ID_MAX) return -1;
    int32_t slot = sound_voice_slot[id];
    if (slot < 0 || slot >= SOUND_VOICE_COUNT || !sound_voices[slot].voice) return -1;
    return slot;
}

bool SoundIdValid(int32_t id) { return id >= 0 && id < sound_count && id < SOUND_ID_MAX; }

}  // namespace

// The master level outlives the device: a level set before start-up is the one the device opens with.
void AudioInit() {
    audio_backend = &audio_backend_null;
    if (!run_options.headless && audio_backend_device->open()) {
        audio_backend = audio_backend_device;
    } else {
        audio_backend_null.open();
    }
    const float gain = AudioMasterGain(audio_master_level, audio_master_muted);
    if (gain != 1.0f) audio_backend->masterSet(gain);
}

float AudioMasterGain(int32_t level, bool muted) {
    if (muted || level <= 0) return 0.0f;
    if (level >= AUDIO_MASTER_LEVEL_MAX) return 1.0f;
    const float share = (float)level / (float)AUDIO_MASTER_LEVEL_MAX;
    return share * share;
}

// Traced only when it changes, so a run at the full level writes no line of it.
void AudioMasterSet(int32_t level, bool muted) {
    if (level < 0) level = 0;
    if (level > AUDIO_MASTER_LEVEL_MAX) level = AUDIO_MASTER_LEVEL_MAX;
    if (level == audio_master_level && muted == audio_master_muted) return;
    audio_master_level = level;
    audio_master_muted = muted;
    TraceWrite("sound master %d %d", level, muted ? 1 : 0);
    audio_backend->masterSet(AudioMasterGain(level, muted));
}

void SoundTableInit() {
    // A second start-up (tests bring the audio up more than once) begins a fresh table.
    sound_count = 0;
    for (int32_t k = 0; k < SOUND_ID_MAX; ++k) {
        char named[256];
        std::snprintf(named, sizeof named, "rom/%s.wav", sound_names[k]);
        char path[FILES_PATH_MAX];
        int32_t r = RomPath(named, path, sizeof path) ? SoundLoadWav(path) : -1;
        if (!path[0]) std::snprintf(path, sizeof path, "%s", named);
        if (r < 0) {
            PlatformMessageBox("サウンドが読み込めなかった", path, PLATFORM_MSGBOX_OK);
            sound_voice_slot[k] = -1;
        } else {
            sound_voice_slot[k] = r;
        }
        // The id exists whether or not the file loaded, so later sounds keep their ids.
        sound_ids[k] = sound_count;
        sound_count += 1;
    }
}

int32_t SoundLoadWav(const char* path) {
    int32_t slot = -1;
    for (int32_t i = 0; i < SOUND_VOICE_COUNT; ++i) {
        if (!sound_voices[i].voice) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return -1;
    // A sound the device plays from its file as it reads it is not loaded at all.
    if (audio_backend->voiceStream && audio_backend->voiceStream(slot, path, &sound_voices[slot])) {
        sound_voices[slot].voice = true;
        return slot;
    }

    WAV_INFO info;
    uint8_t* samples = nullptr;
    if (!WavLoadFile(path, &info, &samples)) {
        std::fprintf(stderr, "%s: %s\n", path, info.error);
        return -1;
    }
    if (!SoundMixCheck(&info, audio_mix_rate > 0 ? audio_mix_rate : AUDIO_MIX_RATE_DEFAULT)) {
        std::fprintf(stderr, "%s: %s\n", path, info.error);
        std::free(samples);
        return -1;
    }
    SOUND_VOICE& v = sound_voices[slot];
    v.samples = samples;
    v.byteCount = info.byteCount;
    v.frameCount = info.frameCount;
    v.format = info.format;
    if (!audio_backend->voiceCreate(slot, &v)) {
        std::fprintf(stderr, "%s: the sound device refused its format\n", path);
        std::free(v.samples);
        std::memset(&v, 0, sizeof v);
        return -1;
    }
    v.voice = true;
    if (audio_backend->voiceCopied && audio_backend->voiceCopied(slot)) {
        std::free(v.samples);
        v.samples = nullptr;
    }
    return slot;
}

uint64_t SoundMixBytes(uint32_t frames, uint32_t rate, int32_t mixRate) {
    if (rate == 0 || mixRate <= 0) return 0;
    const uint64_t mixFrames = ((uint64_t)frames * (uint64_t)mixRate + rate - 1) / rate;
    return mixFrames * sizeof(float) * AUDIO_MIX_CHANNELS;
}

bool SoundMixCheck(WAV_INFO* info, int32_t mixRate) {
    const uint32_t rate = info->format.samplesPerSec;
    if (rate < AUDIO_SOUND_RATE_MIN || rate > AUDIO_SOUND_RATE_MAX) {
        std::snprintf(info->error, sizeof info->error, "sample rate %u Hz is outside %u ... %u Hz", rate,
                      AUDIO_SOUND_RATE_MIN, AUDIO_SOUND_RATE_MAX);
        return false;
    }
    const uint64_t bytes = SoundMixBytes(info->frameCount, rate, mixRate);
    if (bytes > AUDIO_SOUND_MIX_BYTES_MAX) {
        std::snprintf(info->error, sizeof info->error, "%llu MiB once mixed at %d Hz, more than %llu MiB",
                      (unsigned long long)((bytes + (1u << 20) - 1) >> 20), mixRate,
                      (unsigned long long)(AUDIO_SOUND_MIX_BYTES_MAX >> 20));
        return false;
    }
    return true;
}

void SoundPlay(int32_t id, float volume, bool loop) {
    if (SoundIdValid(id)) TraceWrite("sound play %s %g %d", sound_names[id], (double)volume, loop ? 1 : 0);
    int32_t slot = SoundSlot(id);
    if (slot < 0) return;
    audio_backend->voicePlay(slot, volume, loop);
}

void SoundStop(int32_t id) {
    if (SoundIdValid(id)) TraceWrite("sound stop %s", sound_names[id]);
    int32_t slot = SoundSlot(id);
    if (slot < 0) return;
    audio_backend->voiceStop(slot);
}

void SoundSetVolume(int32_t id, float volume) {
    if (SoundIdValid(id)) TraceWrite("sound volume %s %g", sound_names[id], (double)volume);
    int32_t slot = SoundSlot(id);
    if (slot < 0) return;
    audio_backend->voiceSetVolume(slot, volume);
}

void AudioShutdown() {
    for (int32_t id = 0; id < sound_count && id < SOUND_ID_MAX; ++id) {
        int32_t slot = SoundSlot(id);
        if (slot < 0) continue;
        audio_backend->voiceStop(slot);
        audio_backend->voiceDestroy(slot);
        std::free(sound_voices[slot].samples);
        std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
    }
    // Slots loaded outside the table (romcheck, tests) go too, so nothing outlives the device.
    for (int32_t slot = 0; slot < SOUND_VOICE_COUNT; ++slot) {
        if (!sound_voices[slot].voice) continue;
        audio_backend->voiceDestroy(slot);
        std::free(sound_voices[slot].samples);
        std::memset(&sound_voices[slot], 0, sizeof sound_voices[slot]);
    }
    audio_backend->close();
    audio_backend = &audio_backend_null;
    sound_count = 0;
}
