// The mixer: sums the playing voices into interleaved stereo float, one voice per sound, then the
// master gain and the soft limiter.
#include <cmath>
#include <cstring>

#include "audio/audio.h"

MIX_VOICE mix_voices[SOUND_VOICE_COUNT];
int32_t audio_mix_rate;
MIX_OUTPUT mix_output = {1.0f, 1.0f, 0.0f, 0.0f};

namespace {

bool MixSlotValid(int32_t slot) { return slot >= 0 && slot < SOUND_VOICE_COUNT; }

}  // namespace

void MixVoiceAttach(int32_t slot, const float* frames, uint32_t frameCount) {
    if (!MixSlotValid(slot)) return;
    MIX_VOICE& v = mix_voices[slot];
    v.frames = frames;
    v.pcm16 = nullptr;
    v.fetch = nullptr;
    v.pcmChannels = 0;
    v.frameCount = frames ? frameCount : 0;
    v.position = 0;
    v.playing = false;
    v.loop = false;
    v.volume = 1.0f;
}

void MixVoiceAttachPcm16(int32_t slot, const uint8_t* samples, uint16_t channels, uint32_t frameCount) {
    if (!MixSlotValid(slot)) return;
    MixVoiceAttach(slot, nullptr, 0);
    if (!samples || (channels != 1 && channels != 2)) return;
    MIX_VOICE& v = mix_voices[slot];
    v.pcm16 = samples;
    v.pcmChannels = channels;
    v.frameCount = frameCount;
}

void MixVoiceAttachStream(int32_t slot, MIX_PCM16_FETCH fetch, uint16_t channels, uint32_t frameCount) {
    if (!MixSlotValid(slot)) return;
    MixVoiceAttach(slot, nullptr, 0);
    if (!fetch || (channels != 1 && channels != 2)) return;
    MIX_VOICE& v = mix_voices[slot];
    v.fetch = fetch;
    v.pcmChannels = channels;
    v.frameCount = frameCount;
}

// A play always starts over from the first frame, cutting off what was playing.
void MixVoicePlay(int32_t slot, float volume, bool loop) {
    if (!MixSlotValid(slot)) return;
    MIX_VOICE& v = mix_voices[slot];
    v.position = 0;
    v.loop = loop;
    v.volume = volume;
    v.playing = v.frameCount > 0;
}

// Stopping keeps the position; the game only ever restarts through a play.
void MixVoiceStop(int32_t slot) {
    if (!MixSlotValid(slot)) return;
    mix_voices[slot].playing = false;
}

void MixVoiceSetVolume(int32_t slot, float volume) {
    if (!MixSlotValid(slot)) return;
    mix_voices[slot].volume = volume;
}

void MixVoiceDetach(int32_t slot) {
    if (!MixSlotValid(slot)) return;
    std::memset(&mix_voices[slot], 0, sizeof mix_voices[slot]);
}

void MixOutputReset(int32_t rate) {
    mix_output.masterGain = 1.0f;
    mix_output.masterTarget = 1.0f;
    mix_output.envelope = 0.0f;
    mix_output.releaseFactor = rate > 0 ? std::exp(-1.0f / (AUDIO_LIMITER_RELEASE_SECONDS * (float)rate)) : 0.0f;
}

void MixMasterSet(float gain) {
    if (!(gain >= 0.0f)) gain = 0.0f;
    if (gain > 1.0f) gain = 1.0f;
    mix_output.masterTarget = gain;
}

// Slope 1 at the knee, so the bend starts without a corner, and never quite at the ceiling.
float MixLimiterCurve(float peak) {
    const float room = AUDIO_LIMITER_CEILING - AUDIO_LIMITER_KNEE;
    if (peak <= AUDIO_LIMITER_KNEE) return peak;
    return AUDIO_LIMITER_KNEE + room * std::tanh((peak - AUDIO_LIMITER_KNEE) / room);
}

namespace {

static_assert(AUDIO_MIX_CHANNELS == 2, "the output stage works on stereo frames");

void MixMasterApply(float* out, int32_t frameCount) {
    const float from = mix_output.masterGain;
    const float to = mix_output.masterTarget;
    if (from == 1.0f && to == 1.0f) return;
    const float step = (to - from) / (float)frameCount;
    for (int32_t i = 0; i < frameCount; ++i) {
        const float gain = i + 1 == frameCount ? to : from + step * (float)(i + 1);
        out[i * AUDIO_MIX_CHANNELS] *= gain;
        out[i * AUDIO_MIX_CHANNELS + 1] *= gain;
    }
    mix_output.masterGain = to;
}

// Both channels take one gain, so a loud left does not pull the picture to the right.
void MixLimiterApply(float* out, int32_t frameCount) {
    float envelope = mix_output.envelope;
    const float release = mix_output.releaseFactor;
    for (int32_t i = 0; i < frameCount; ++i) {
        float* frame = out + i * AUDIO_MIX_CHANNELS;
        float peak = std::fabs(frame[0]);
        const float right = std::fabs(frame[1]);
        if (right > peak) peak = right;
        // A sample that is not a number (a broken float file) counts as silence, not as a peak.
        if (!(peak <= 1.0e6f)) {
            frame[0] = frame[1] = 0.0f;
            peak = 0.0f;
        }
        envelope *= release;
        if (peak > envelope) envelope = peak;
        if (envelope <= AUDIO_LIMITER_KNEE) continue;
        const float gain = MixLimiterCurve(envelope) / envelope;
        frame[0] *= gain;
        frame[1] *= gain;
    }
    mix_output.envelope = envelope;
}

// 16-bit samples as the device's float: exactly v / 32768, as a conversion at load would give them.
constexpr float MIX_PCM16_SCALE = 1.0f / 32768.0f;

int16_t MixPcm16Read(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

// `run` 16-bit frames of `channels` from src added into dst at `volume`.
void MixPcm16Add(const uint8_t* src, uint16_t channels, float volume, uint32_t run, float* dst) {
    if (channels == 1) {
        for (uint32_t i = 0; i < run; ++i) {
            const float sample = (float)MixPcm16Read(src + (size_t)i * 2) * MIX_PCM16_SCALE;
            dst[i * 2] += sample * volume;
            dst[i * 2 + 1] += sample * volume;
        }
    } else {
        for (uint32_t i = 0; i < run * AUDIO_MIX_CHANNELS; ++i)
            dst[i] += (float)MixPcm16Read(src + (size_t)i * 2) * MIX_PCM16_SCALE * volume;
    }
}

// `run` frames of a voice from frame `first` added into dst at its volume. A streamed voice's frames
// come a piece at a time; those its file cannot give are left silent.
void MixVoiceRunAdd(int32_t slot, const MIX_VOICE& v, uint32_t first, uint32_t run, float* dst) {
    const float volume = v.volume;
    if (v.frames) {
        const float* src = v.frames + (size_t)first * AUDIO_MIX_CHANNELS;
        for (uint32_t i = 0; i < run * AUDIO_MIX_CHANNELS; ++i) dst[i] += src[i] * volume;
    } else if (v.fetch) {
        while (run > 0) {
            uint32_t count = run;
            const uint8_t* src = v.fetch(slot, first, &count);
            if (!src || count == 0 || count > run) return;
            MixPcm16Add(src, v.pcmChannels, volume, count, dst);
            first += count;
            run -= count;
            dst += (size_t)count * AUDIO_MIX_CHANNELS;
        }
    } else {
        MixPcm16Add(v.pcm16 + (size_t)first * 2 * v.pcmChannels, v.pcmChannels, volume, run, dst);
    }
}

}  // namespace

void AudioMixerRender(float* out, int32_t frameCount) {
    if (frameCount <= 0) return;
    std::memset(out, 0, sizeof(float) * AUDIO_MIX_CHANNELS * (size_t)frameCount);
    for (int32_t slot = 0; slot < SOUND_VOICE_COUNT; ++slot) {
        MIX_VOICE& v = mix_voices[slot];
        if (!v.playing) continue;
        float* dst = out;
        int32_t left = frameCount;
        while (left > 0 && v.playing) {
            uint32_t run = v.frameCount - v.position;
            if (run > (uint32_t)left) run = (uint32_t)left;
            MixVoiceRunAdd(slot, v, v.position, run, dst);
            dst += run * AUDIO_MIX_CHANNELS;
            left -= (int32_t)run;
            v.position += run;
            if (v.position >= v.frameCount) {
                v.position = 0;
                // A sound played once ends idle; a looping one starts over until it is stopped.
                if (!v.loop) v.playing = false;
            }
        }
    }
    MixMasterApply(out, frameCount);
    MixLimiterApply(out, frameCount);
}
