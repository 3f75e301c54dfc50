// The SDL audio backend: one device opened at start-up whose callback pulls the mix of every voice.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"
#include "audio/sdl/audioSdl.h"

namespace {

constexpr int SDL_MIX_BUFFER_FRAMES = 1024;
// Frames fed to a conversion stream at a time, so a 24-bit sound can be widened on the stack.
constexpr int SDL_CONVERT_CHUNK_FRAMES = 1024;

SDL_AudioDeviceID sdl_audio_device;
float* sdl_voice_frames[SOUND_VOICE_COUNT];

// SDL holds the device lock while this runs, so no voice changes under it.
void SDLCALL SdlAudioCallback(void*, Uint8* stream, int len) {
    AudioMixerRender((float*)stream, len / (int)(sizeof(float) * AUDIO_MIX_CHANNELS));
}

bool SdlOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no sound device (%s): the game runs silent\n", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    // The rate of the game's own sounds, so they need no resampling on most devices.
    want.freq = AUDIO_MIX_RATE_DEFAULT;
    want.format = AUDIO_F32SYS;
    want.channels = AUDIO_MIX_CHANNELS;
    want.samples = SDL_MIX_BUFFER_FRAMES;
    want.callback = SdlAudioCallback;
    SDL_AudioSpec have;
    // Only the rate and buffer size may differ; SDL converts the stereo float mix to anything else.
    sdl_audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                           SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (sdl_audio_device == 0) {
        std::fprintf(stderr, "no sound device (%s): the game runs silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audio_mix_rate = have.freq;
    MixOutputReset(have.freq);
    SDL_PauseAudioDevice(sdl_audio_device, 0);
    return true;
}

// More than two channels are mixed down to stereo float before the stream sees them.
bool SdlMixesDown(const WAV_FORMAT& f) { return f.channels > AUDIO_MIX_CHANNELS; }

// Feeds the sound's frames to the stream in chunks; 24-bit samples are widened to 32 bits on the way.
bool SdlStreamPutSamples(SDL_AudioStream* stream, const SOUND_VOICE* source) {
    const WAV_FORMAT& f = source->format;
    const uint8_t* bytes = source->samples;
    uint32_t frame = 0;
    while (frame < source->frameCount) {
        uint32_t count = source->frameCount - frame;
        if (count > SDL_CONVERT_CHUNK_FRAMES) count = SDL_CONVERT_CHUNK_FRAMES;
        const uint8_t* at = bytes + (size_t)frame * f.blockAlign;
        int rc;
        if (SdlMixesDown(f)) {
            float stereo[SDL_CONVERT_CHUNK_FRAMES * AUDIO_MIX_CHANNELS];
            WavFramesMixDown(f, at, count, stereo);
            rc = SDL_AudioStreamPut(stream, stereo, (int)(count * sizeof(float) * AUDIO_MIX_CHANNELS));
        } else if (f.sampleType == WAV_SAMPLE_INT && f.bitsPerSample == 24) {
            int32_t wide[SDL_CONVERT_CHUNK_FRAMES * 2];
            uint32_t values = count * f.channels;
            for (uint32_t i = 0; i < values; ++i) {
                const uint8_t* p = at + i * 3;
                wide[i] = (int32_t)(((uint32_t)p[0] << 8) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 24));
            }
            rc = SDL_AudioStreamPut(stream, wide, (int)(values * sizeof(int32_t)));
        } else {
            rc = SDL_AudioStreamPut(stream, at, (int)(count * f.blockAlign));
        }
        if (rc != 0) return false;
        frame += count;
    }
    return true;
}

// A 16-bit mono or stereo sound at the device's rate needs no conversion the mixer cannot do as it
// reads: it is mixed from the table's own samples, and nothing is made for it.
bool SdlMixesStored(const WAV_FORMAT& f) {
    return f.sampleType == WAV_SAMPLE_INT && f.bitsPerSample == 16 && f.channels <= AUDIO_MIX_CHANNELS &&
           f.samplesPerSec == (uint32_t)audio_mix_rate;
}

bool SdlVoiceCreate(int32_t slot, const SOUND_VOICE* source) {
    const WAV_FORMAT& f = source->format;
    if (SdlMixesStored(f)) {
        SDL_LockAudioDevice(sdl_audio_device);
        MixVoiceAttachPcm16(slot, source->samples, f.channels, source->frameCount);
        SDL_UnlockAudioDevice(sdl_audio_device);
        sdl_voice_frames[slot] = nullptr;
        return true;
    }
    SDL_AudioFormat format;
    uint32_t streamChannels = f.channels;
    if (SdlMixesDown(f)) {
        format = AUDIO_F32SYS;
        streamChannels = AUDIO_MIX_CHANNELS;
    } else if (f.sampleType == WAV_SAMPLE_FLOAT) {
        format = AUDIO_F32LSB;
    } else if (f.bitsPerSample == 8) {
        format = AUDIO_U8;
    } else if (f.bitsPerSample == 16) {
        format = AUDIO_S16LSB;
    } else {
        format = AUDIO_S32LSB;  // 32 bits, and 24 bits once widened
    }

    // The stream keeps the whole length: ceil(n * dst / src) frames at the device rate.
    uint64_t outFrames = ((uint64_t)source->frameCount * (uint64_t)audio_mix_rate + f.samplesPerSec - 1) / f.samplesPerSec;
    if (outFrames > (uint64_t)INT32_MAX / (sizeof(float) * AUDIO_MIX_CHANNELS)) return false;
    size_t outBytes = (size_t)outFrames * sizeof(float) * AUDIO_MIX_CHANNELS;
    float* frames = (float*)std::calloc(outBytes > 0 ? outBytes : 1, 1);
    if (!frames) return false;

    if (outFrames > 0) {
        SDL_AudioStream* stream =
            SDL_NewAudioStream(format, (Uint8)streamChannels, (int)f.samplesPerSec, AUDIO_F32SYS, AUDIO_MIX_CHANNELS, audio_mix_rate);
        if (!stream) {
            std::free(frames);
            return false;
        }
        bool ok = SdlStreamPutSamples(stream, source);
        // The stream holds back the end of the sound when flushed: about 100 ms of silence behind
        // it lets every real frame through.
        uint8_t silence[4096];
        std::memset(silence, format == AUDIO_U8 ? 0x80 : 0, sizeof silence);
        uint32_t sampleBytes = SdlMixesDown(f) ? 4u : f.bitsPerSample == 24 ? 4u : f.bitsPerSample / 8u;
        uint32_t widthBytes = sampleBytes * streamChannels;
        uint64_t padBytes = (uint64_t)(f.samplesPerSec / 10 + 1) * widthBytes;
        while (ok && padBytes > 0) {
            uint64_t n = padBytes < sizeof silence ? padBytes : sizeof silence;
            n -= n % widthBytes;
            if (n == 0) break;
            ok = SDL_AudioStreamPut(stream, silence, (int)n) == 0;
            padBytes -= n;
        }
        if (ok) ok = SDL_AudioStreamFlush(stream) == 0;
        size_t got = 0;
        while (ok && got < outBytes) {
            int n = SDL_AudioStreamGet(stream, (uint8_t*)frames + got, (int)(outBytes - got));
            if (n < 0) ok = false;
            if (n <= 0) break;
            got += (size_t)n;
        }
        SDL_FreeAudioStream(stream);
        if (!ok) {
            std::free(frames);
            return false;
        }
        // A float file may hold values that are not numbers; they would deafen the limiter.
        for (size_t i = 0; i < (size_t)outFrames * AUDIO_MIX_CHANNELS; ++i)
            if (!std::isfinite(frames[i])) frames[i] = 0.0f;
    }
    SDL_LockAudioDevice(sdl_audio_device);
    MixVoiceAttach(slot, frames, (uint32_t)outFrames);
    SDL_UnlockAudioDevice(sdl_audio_device);
    sdl_voice_frames[slot] = frames;
    return true;
}

// A long 16-bit sound the mixer reads as stored is played from its file: nothing of it is held
// beyond the piece being played.
bool SdlVoiceStream(int32_t slot, const char* path, SOUND_VOICE* voice) {
    WAV_INFO info;
    if (!SdlStreamOpen(slot, path, SDL_STREAM_BYTES_MIN, &info)) return false;
    if (!SdlMixesStored(info.format) || info.byteCount < SDL_STREAM_BYTES_MIN ||
        !SoundMixCheck(&info, audio_mix_rate)) {
        SdlStreamClose(slot);
        return false;
    }
    SDL_LockAudioDevice(sdl_audio_device);
    MixVoiceAttachStream(slot, SdlStreamFetch, info.format.channels, info.frameCount);
    SDL_UnlockAudioDevice(sdl_audio_device);
    sdl_voice_frames[slot] = nullptr;
    voice->samples = nullptr;
    voice->byteCount = info.byteCount;
    voice->frameCount = info.frameCount;
    voice->format = info.format;
    return true;
}

void SdlVoicePlay(int32_t slot, float volume, bool loop) {
    SDL_LockAudioDevice(sdl_audio_device);
    SdlStreamRewind(slot);
    MixVoicePlay(slot, volume, loop);
    SDL_UnlockAudioDevice(sdl_audio_device);
}

void SdlVoiceStop(int32_t slot) {
    SDL_LockAudioDevice(sdl_audio_device);
    MixVoiceStop(slot);
    SDL_UnlockAudioDevice(sdl_audio_device);
}

void SdlVoiceSetVolume(int32_t slot, float volume) {
    SDL_LockAudioDevice(sdl_audio_device);
    MixVoiceSetVolume(slot, volume);
    SDL_UnlockAudioDevice(sdl_audio_device);
}

void SdlMasterSet(float gain) {
    SDL_LockAudioDevice(sdl_audio_device);
    MixMasterSet(gain);
    SDL_UnlockAudioDevice(sdl_audio_device);
}

// The frames are freed only once the callback can no longer reach them.
void SdlVoiceDestroy(int32_t slot) {
    if (slot < 0 || slot >= SOUND_VOICE_COUNT) return;
    SDL_LockAudioDevice(sdl_audio_device);
    MixVoiceDetach(slot);
    SdlStreamClose(slot);
    SDL_UnlockAudioDevice(sdl_audio_device);
    std::free(sdl_voice_frames[slot]);
    sdl_voice_frames[slot] = nullptr;
}

void SdlClose() {
    if (sdl_audio_device == 0) return;
    SDL_CloseAudioDevice(sdl_audio_device);
    sdl_audio_device = 0;
    for (int32_t slot = 0; slot < SOUND_VOICE_COUNT; ++slot) {
        if (SdlStreamHas(slot)) {
            MixVoiceDetach(slot);
            SdlStreamClose(slot);
        }
        if (!sdl_voice_frames[slot]) continue;
        MixVoiceDetach(slot);
        std::free(sdl_voice_frames[slot]);
        sdl_voice_frames[slot] = nullptr;
    }
    audio_mix_rate = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlVoiceCopied(int32_t slot) { return slot >= 0 && slot < SOUND_VOICE_COUNT && sdl_voice_frames[slot]; }

}  // namespace

const AUDIO_BACKEND audio_backend_sdl = {
    .name = "sdl",
    .open = SdlOpen,
    .voiceCreate = SdlVoiceCreate,
    .voicePlay = SdlVoicePlay,
    .voiceStop = SdlVoiceStop,
    .voiceSetVolume = SdlVoiceSetVolume,
    .voiceDestroy = SdlVoiceDestroy,
    .masterSet = SdlMasterSet,
    .close = SdlClose,
    .voiceCopied = SdlVoiceCopied,
    .voiceStream = SdlVoiceStream,
};

void AudioSdlDevicePause(bool paused) {
    if (sdl_audio_device != 0) SDL_PauseAudioDevice(sdl_audio_device, paused ? 1 : 0);
}
