// The browser's sound: our mixer and limiter pulled by a Web Audio processing node, which sounds once
// the player first clicks or presses a key (browsers keep a page silent until then).
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"

namespace {

// Frames the node asks for at a time: about 46 ms at 44.1 kHz.
constexpr int WEB_MIX_BUFFER_FRAMES = 2048;

float web_mix[WEB_MIX_BUFFER_FRAMES * AUDIO_MIX_CHANNELS];
float* web_voice_frames[SOUND_VOICE_COUNT];
bool web_audio_open;

}  // namespace

// Called by the node on the page's own thread, between frames: no voice changes under it.
extern "C" EMSCRIPTEN_KEEPALIVE float* AudioWebPull(int frames) {
    if (frames > WEB_MIX_BUFFER_FRAMES) frames = WEB_MIX_BUFFER_FRAMES;
    AudioMixerRender(web_mix, frames);
    return web_mix;
}

// Makes the context at the game's own rate where the browser allows it, and the node that pulls the
// mix; the context starts suspended and is resumed by the first click or key. 0 when there is none.
EM_JS(int, AudioWebOpenJs, (int rate, int frames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var context;
    try { context = new Context({ sampleRate: rate, latencyHint: "interactive" }); }
    catch (e) { try { context = new Context(); } catch (e2) { return 0; } }
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
        var left = e.outputBuffer.getChannelData(0);
        var right = e.outputBuffer.getChannelData(1);
        var count = left.length;
        var at = Module._AudioWebPull(count) >> 2;
        var mix = HEAPF32;
        for (var i = 0; i < count; i++) {
            left[i] = mix[at + 2 * i];
            right[i] = mix[at + 2 * i + 1];
        }
    };
    node.connect(context.destination);
    var start = function() {
        if (context.state !== "running") context.resume();
    };
    window.addEventListener("pointerdown", start, true);
    window.addEventListener("keydown", start, true);
    Module.velmoraAudio = { context: context, node: node, start: start };
    return context.sampleRate | 0;
});

EM_JS(void, AudioWebCloseJs, (), {
    var audio = Module.velmoraAudio;
    if (!audio) return;
    window.removeEventListener("pointerdown", audio.start, true);
    window.removeEventListener("keydown", audio.start, true);
    audio.node.disconnect();
    audio.context.close();
    Module.velmoraAudio = null;
});

namespace {

bool WebOpen() {
    const int rate = AudioWebOpenJs(AUDIO_MIX_RATE_DEFAULT, WEB_MIX_BUFFER_FRAMES);
    if (rate <= 0) {
        std::fprintf(stderr, "no sound device (this browser has no Web Audio): the game runs silent\n");
        return false;
    }
    audio_mix_rate = rate;
    MixOutputReset(rate);
    web_audio_open = true;
    return true;
}

// A 16-bit mono or stereo sound at the context's rate is mixed from the table's own samples.
bool WebMixesStored(const WAV_FORMAT& f) {
    return f.sampleType == WAV_SAMPLE_INT && f.bitsPerSample == 16 && f.channels <= AUDIO_MIX_CHANNELS &&
           f.samplesPerSec == static_cast<uint32_t>(audio_mix_rate);
}

// One frame of the file as stereo: mono on both sides, more than two channels mixed down.
void WebFrameStereo(const WAV_FORMAT& f, const uint8_t* frame, float* out) {
    if (f.channels > AUDIO_MIX_CHANNELS) {
        WavFramesMixDown(f, frame, 1, out);
        return;
    }
    const uint32_t sampleBytes = f.blockAlign / f.channels;
    out[0] = WavSampleRead(f, frame);
    out[1] = f.channels > 1 ? WavSampleRead(f, frame + sampleBytes) : out[0];
}

// Every other sound is converted once at load to stereo float at the context's rate, by linear
// interpolation between the file's frames.
bool WebVoiceCreate(int32_t slot, const SOUND_VOICE* source) {
    const WAV_FORMAT& f = source->format;
    if (WebMixesStored(f)) {
        MixVoiceAttachPcm16(slot, source->samples, f.channels, source->frameCount);
        web_voice_frames[slot] = nullptr;
        return true;
    }
    if (f.samplesPerSec == 0 || f.channels == 0 || f.blockAlign == 0) return false;
    const uint64_t outFrames =
        (static_cast<uint64_t>(source->frameCount) * static_cast<uint64_t>(audio_mix_rate) + f.samplesPerSec - 1) /
        f.samplesPerSec;
    if (outFrames > UINT32_MAX / (sizeof(float) * AUDIO_MIX_CHANNELS)) return false;
    float* frames = static_cast<float*>(std::calloc(outFrames > 0 ? outFrames * AUDIO_MIX_CHANNELS : 1, sizeof(float)));
    if (!frames) return false;
    const double step = static_cast<double>(f.samplesPerSec) / audio_mix_rate;
    float a[AUDIO_MIX_CHANNELS], b[AUDIO_MIX_CHANNELS];
    for (uint64_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * step;
        uint32_t first = static_cast<uint32_t>(at);
        if (first >= source->frameCount) first = source->frameCount - 1;
        const uint32_t second = first + 1 < source->frameCount ? first + 1 : first;
        const float t = static_cast<float>(at - first);
        WebFrameStereo(f, source->samples + static_cast<size_t>(first) * f.blockAlign, a);
        WebFrameStereo(f, source->samples + static_cast<size_t>(second) * f.blockAlign, b);
        for (int c = 0; c < AUDIO_MIX_CHANNELS; ++c) {
            const float value = a[c] + (b[c] - a[c]) * t;
            // A float file may hold values that are not numbers; they would deafen the limiter.
            frames[i * AUDIO_MIX_CHANNELS + c] = std::isfinite(value) ? value : 0.0f;
        }
    }
    MixVoiceAttach(slot, frames, static_cast<uint32_t>(outFrames));
    web_voice_frames[slot] = frames;
    return true;
}

void WebVoicePlay(int32_t slot, float volume, bool loop) { MixVoicePlay(slot, volume, loop); }

void WebVoiceStop(int32_t slot) { MixVoiceStop(slot); }

void WebVoiceSetVolume(int32_t slot, float volume) { MixVoiceSetVolume(slot, volume); }

void WebMasterSet(float gain) { MixMasterSet(gain); }

void WebVoiceDestroy(int32_t slot) {
    if (slot < 0 || slot >= SOUND_VOICE_COUNT) return;
    MixVoiceDetach(slot);
    std::free(web_voice_frames[slot]);
    web_voice_frames[slot] = nullptr;
}

void WebClose() {
    if (!web_audio_open) return;
    AudioWebCloseJs();
    web_audio_open = false;
    for (int32_t slot = 0; slot < SOUND_VOICE_COUNT; ++slot) {
        if (!web_voice_frames[slot]) continue;
        MixVoiceDetach(slot);
        std::free(web_voice_frames[slot]);
        web_voice_frames[slot] = nullptr;
    }
    audio_mix_rate = 0;
}

bool WebVoiceCopied(int32_t slot) { return slot >= 0 && slot < SOUND_VOICE_COUNT && web_voice_frames[slot]; }

}  // namespace

const AUDIO_BACKEND audio_backend_web = {
    .name = "web",
    .open = WebOpen,
    .voiceCreate = WebVoiceCreate,
    .voicePlay = WebVoicePlay,
    .voiceStop = WebVoiceStop,
    .voiceSetVolume = WebVoiceSetVolume,
    .voiceDestroy = WebVoiceDestroy,
    .masterSet = WebMasterSet,
    .close = WebClose,
    .voiceCopied = WebVoiceCopied,
};
