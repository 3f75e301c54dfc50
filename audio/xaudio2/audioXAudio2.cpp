// XAudio2 backend: the engine loaded at run time from "xaudio2_9.dll", one mastering voice, one
// source voice per sound holding the sound's whole sample data as the WAV reader left it.
#include <cstdio>
#include <cstring>

#include "audio/audio.h"
#include "platform/win32/win32Native.h"

#include <initguid.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

namespace {

// Brings up an XAudio2 engine and plays each sound of the game's table through a voice of its own,
// reached through the backend table at the end. Open runs first: it starts COM, looks for an
// output endpoint, loads the library, then makes the engine and the mastering voice, and on a
// failure it calls close to undo the steps already taken. Creating a voice only fixes its format;
// the sample data is handed over on each play, straight from the shared sound table. A null
// engine, master or slot pointer marks what does not exist, and the calls that use one test it
// first.
typedef HRESULT(WINAPI* XAUDIO2_CREATE_VERSION)(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor,
                                                 DWORD version);
typedef HRESULT(WINAPI* XAUDIO2_CREATE)(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

// Close leaves the library loaded, so a later open reuses this handle.
HMODULE xaudio2_library;
IXAudio2* xaudio2_engine;
IXAudio2MasteringVoice* xaudio2_master;
IXAudio2SourceVoice* xaudio2_voices[SOUND_VOICE_COUNT];
// True only when our own CoInitializeEx succeeded, since only then does close owe a matching
// CoUninitialize.
bool xaudio2_com_started;

// Creating the mastering voice with no output device at all brings some runtimes down, so the
// default endpoint is asked for first.
bool XAudio2EndpointPresent() {
    IMMDeviceEnumerator* enumerator = nullptr;
    HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                  reinterpret_cast<void**>(&enumerator));
    if (FAILED(hr) || !enumerator) return false;
    IMMDevice* device = nullptr;
    hr = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    // The device holds its own reference, so the enumerator can go before the device is looked at.
    enumerator->Release();
    if (FAILED(hr) || !device) return false;
    device->Release();
    return true;
}

void XAudio2Close();

bool XAudio2Open() {
    // Stays 0 if any later step fails; the real rate is known only once the mastering voice
    // exists.
    audio_mix_rate = 0;
    xaudio2_com_started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (!XAudio2EndpointPresent()) {
        std::fprintf(stderr, "no sound device (no audio endpoint): the game runs silent\n");
        XAudio2Close();
        return false;
    }
    if (!xaudio2_library) xaudio2_library = LoadLibraryExW(L"xaudio2_9.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!xaudio2_library) {
        std::fprintf(stderr, "no sound device (xaudio2_9.dll cannot be loaded, error %lu): the game runs silent\n",
                     GetLastError());
        XAudio2Close();
        return false;
    }
    // Remains the result when the library has neither entry point, so the check below treats that
    // as a failed creation.
    HRESULT hr = E_FAIL;
    auto createVersion = reinterpret_cast<XAUDIO2_CREATE_VERSION>(
        reinterpret_cast<void*>(GetProcAddress(xaudio2_library, "XAudio2CreateWithVersionInfo")));
    auto create = reinterpret_cast<XAUDIO2_CREATE>(
        reinterpret_cast<void*>(GetProcAddress(xaudio2_library, "XAudio2Create")));
    if (createVersion) hr = createVersion(&xaudio2_engine, 0, static_cast<XAUDIO2_PROCESSOR>(1), 0x0A000010);
    else if (create) hr = create(&xaudio2_engine, 0, static_cast<XAUDIO2_PROCESSOR>(1));
    if (FAILED(hr) || !xaudio2_engine) {
        std::fprintf(stderr, "no sound device (XAudio2 cannot be created, 0x%08lx): the game runs silent\n",
                     static_cast<unsigned long>(hr));
        // Close releases any engine pointer that is not null, so a failed creation must not leave
        // one behind.
        xaudio2_engine = nullptr;
        XAudio2Close();
        return false;
    }
    // Zero channels and zero rate let XAudio2 take the device's own settings, which is why the
    // rate is read back below: a 48 kHz device gives 48000.
    hr = xaudio2_engine->CreateMasteringVoice(&xaudio2_master, 0, 0, 0, nullptr, nullptr, AudioCategory_GameEffects);
    if (FAILED(hr) || !xaudio2_master) {
        std::fprintf(stderr, "no sound device (no mastering voice, 0x%08lx): the game runs silent\n",
                     static_cast<unsigned long>(hr));
        xaudio2_master = nullptr;
        XAudio2Close();
        return false;
    }
    XAUDIO2_VOICE_DETAILS details = {};
    xaudio2_master->GetVoiceDetails(&details);
    audio_mix_rate = static_cast<int32_t>(details.InputSampleRate);
    return true;
}

// The WAV reader has already checked the format; XAudio2 takes plain integer PCM or float records.
bool XAudio2VoiceCreate(int32_t slot, const SOUND_VOICE* source) {
    if (!xaudio2_engine || slot < 0 || slot >= SOUND_VOICE_COUNT) return false;
    const WAV_FORMAT& f = source->format;
    WAVEFORMATEX format = {};
    format.wFormatTag = f.sampleType == WAV_SAMPLE_FLOAT ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    format.nChannels = f.channels;
    format.nSamplesPerSec = f.samplesPerSec;
    format.nAvgBytesPerSec = f.avgBytesPerSec;
    format.nBlockAlign = f.blockAlign;
    format.wBitsPerSample = f.bitsPerSample;
    // Neither plain PCM nor float carries extra format bytes after the structure.
    format.cbSize = 0;
    IXAudio2SourceVoice* voice = nullptr;
    HRESULT hr = xaudio2_engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, nullptr, nullptr);
    if (FAILED(hr) || !voice) return false;
    xaudio2_voices[slot] = voice;
    return true;
}

// Playing restarts the voice from the beginning, so a sound never overlaps itself.
void XAudio2VoicePlay(int32_t slot, float volume, bool loop) {
    IXAudio2SourceVoice* voice = xaudio2_voices[slot];
    if (!voice) return;
    const SOUND_VOICE& source = sound_voices[slot];
    // Stop comes before the flush because flushing a running voice keeps the buffer it is playing;
    // the old sound would then sit ahead of the new one.
    voice->Stop(0, XAUDIO2_COMMIT_NOW);
    voice->FlushSourceBuffers();
    XAUDIO2_BUFFER buffer = {};
    buffer.AudioBytes = source.byteCount;
    // XAudio2 reads this memory while it plays and makes no copy, so the table's samples must
    // outlive the voice's use of them.
    buffer.pAudioData = source.samples;
    buffer.PlayBegin = 0;
    // Counted in frames, unlike AudioBytes: 1000 frames of 16-bit stereo are 4000 bytes but a
    // length of 1000.
    buffer.PlayLength = source.frameCount;
    if (loop) {
        buffer.LoopBegin = 0;
        buffer.LoopLength = source.frameCount;
        // Without this branch the zeroed loop fields make the buffer play once.
        buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
    }
    voice->SubmitSourceBuffer(&buffer, nullptr);
    voice->Start(0, XAUDIO2_COMMIT_NOW);
    voice->SetVolume(volume, XAUDIO2_COMMIT_NOW);
}

void XAudio2VoiceStop(int32_t slot) {
    // The buffer stays queued after a stop; the next play flushes it.
    if (xaudio2_voices[slot]) xaudio2_voices[slot]->Stop(0, XAUDIO2_COMMIT_NOW);
}

void XAudio2VoiceSetVolume(int32_t slot, float volume) {
    if (xaudio2_voices[slot]) xaudio2_voices[slot]->SetVolume(volume, XAUDIO2_COMMIT_NOW);
}

// DestroyVoice waits until the engine's thread has let go of the voice's buffer.
void XAudio2VoiceDestroy(int32_t slot) {
    if (!xaudio2_voices[slot]) return;
    xaudio2_voices[slot]->DestroyVoice();
    xaudio2_voices[slot] = nullptr;
}

// The player's master level scales everything the engine plays.
void XAudio2MasterSet(float gain) {
    if (xaudio2_master) xaudio2_master->SetVolume(gain, XAUDIO2_COMMIT_NOW);
}

void XAudio2Close() {
    // Teardown runs against the order of creation: source voices feed the master, so they go
    // first, then the master, the engine that owns both, and COM last. Each step skips what was
    // never made and clears what it frees, so this also serves a half-finished open and a repeated
    // close.
    for (int32_t slot = 0; slot < SOUND_VOICE_COUNT; ++slot) XAudio2VoiceDestroy(slot);
    if (xaudio2_master) xaudio2_master->DestroyVoice();
    xaudio2_master = nullptr;
    if (xaudio2_engine) xaudio2_engine->Release();
    xaudio2_engine = nullptr;
    if (xaudio2_com_started) CoUninitialize();
    xaudio2_com_started = false;
}

}  // namespace

const AUDIO_BACKEND audio_backend_xaudio2 = {
    .name = "xaudio2",
    .open = XAudio2Open,
    .voiceCreate = XAudio2VoiceCreate,
    .voicePlay = XAudio2VoicePlay,
    .voiceStop = XAudio2VoiceStop,
    .voiceSetVolume = XAudio2VoiceSetVolume,
    .voiceDestroy = XAudio2VoiceDestroy,
    .masterSet = XAudio2MasterSet,
    .close = XAudio2Close,
    // The engine plays the table's own samples.
    .voiceCopied = nullptr,
    .voiceStream = nullptr,
};
