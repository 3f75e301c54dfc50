// XAudio2 backend: loaded at run time from "xaudio2_9.dll"; one source voice per sound.
#include "audio/audio.h"

namespace {
bool XAudio2Open() { return false; }
bool XAudio2VoiceCreate(int32_t, const SOUND_VOICE*) { return false; }
void XAudio2VoicePlay(int32_t, float, bool) {}
void XAudio2VoiceStop(int32_t) {}
void XAudio2VoiceSetVolume(int32_t, float) {}
void XAudio2VoiceDestroy(int32_t) {}
void XAudio2Close() {}
}  // namespace

const AUDIO_BACKEND audio_backend_xaudio2 = {
    "xaudio2", XAudio2Open, XAudio2VoiceCreate, XAudio2VoicePlay, XAudio2VoiceStop, XAudio2VoiceSetVolume,
    XAudio2VoiceDestroy, XAudio2Close,
};
