// The mixer: sums the playing voices into interleaved stereo float, one voice per sound.
#include <cstring>

#include "audio/audio.h"

MIX_VOICE mix_voices[SOUND_VOICE_COUNT];
int32_t audio_mix_rate;

namespace {

bool MixSlotValid(int32_t slot) { return slot >= 0 && slot < SOUND_VOICE_COUNT; }

}  // namespace

void MixVoiceAttach(int32_t slot, const float* frames, uint32_t frameCount) {
    if (!MixSlotValid(slot)) return;
    MIX_VOICE& v = mix_voices[slot];
    v.frames = frames;
    v.frameCount = frames ? frameCount : 0;
    v.position = 0;
    v.playing = false;
    v.loop = false;
    v.volume = 1.0f;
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
            const float* src = v.frames + (size_t)v.position * AUDIO_MIX_CHANNELS;
            for (uint32_t i = 0; i < run * AUDIO_MIX_CHANNELS; ++i) dst[i] += src[i] * v.volume;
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
    for (int32_t i = 0; i < frameCount * AUDIO_MIX_CHANNELS; ++i) {
        if (out[i] > 1.0f) out[i] = 1.0f;
        if (out[i] < -1.0f) out[i] = -1.0f;
    }
}
