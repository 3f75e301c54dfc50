// The silent audio backend: no device; every voice call is recorded for tests and the trace.
#include "audio/audio.h"

AUDIO_NULL_CALL audio_null_calls[AUDIO_NULL_CALL_MAX];
// Counts calls since the last open and is not capped at the ring's size: the newest record is at
// (count - 1) % AUDIO_NULL_CALL_MAX.
uint32_t audio_null_call_count;

namespace {

void NullRecord(AUDIO_NULL_CALL_KIND kind, int32_t slot, float volume, bool loop) {
    // With 256 calls already recorded, the next one lands in slot 0 and replaces the oldest.
    AUDIO_NULL_CALL& call = audio_null_calls[audio_null_call_count % AUDIO_NULL_CALL_MAX];
    call.kind = kind;
    call.slot = slot;
    call.volume = volume;
    call.loop = loop;
    audio_null_call_count += 1;
}

bool NullOpen() {
    audio_mix_rate = 0;
    // Only the count restarts; old entries stay in the ring, so the count decides which ones are
    // valid.
    audio_null_call_count = 0;
    return true;
}

bool NullVoiceCreate(int32_t, const SOUND_VOICE*) { return true; }
void NullVoicePlay(int32_t slot, float volume, bool loop) { NullRecord(AUDIO_NULL_CALL_PLAY, slot, volume, loop); }
// Arguments a call does not have are recorded as zero or false.
void NullVoiceStop(int32_t slot) { NullRecord(AUDIO_NULL_CALL_STOP, slot, 0.0f, false); }
void NullVoiceSetVolume(int32_t slot, float volume) { NullRecord(AUDIO_NULL_CALL_VOLUME, slot, volume, false); }
void NullVoiceDestroy(int32_t) {}
void NullMasterSet(float gain) { NullRecord(AUDIO_NULL_CALL_MASTER, -1, gain, false); }
// The records stay readable after closing.
void NullClose() {}

}  // namespace

const AUDIO_BACKEND audio_backend_null = {
    .name = "null",
    .open = NullOpen,
    .voiceCreate = NullVoiceCreate,
    .voicePlay = NullVoicePlay,
    .voiceStop = NullVoiceStop,
    .voiceSetVolume = NullVoiceSetVolume,
    .voiceDestroy = NullVoiceDestroy,
    .masterSet = NullMasterSet,
    .close = NullClose,
    .voiceCopied = nullptr,
    .voiceStream = nullptr,
};
