// The SDL audio backend's own calls beyond the backend table: the hold on its mix for the tests that
// pull it, and its streamed voices.
#pragma once

#include <cstdint>

// Holds the device's own pull of the mix (true) or lets it run; while held, whoever pulls the mix
// with AudioMixerRender hears exactly what the device would.
void AudioSdlDevicePause(bool paused);

// Sounds of at least this many bytes in a 16-bit format the mixer reads as stored are played from
// their file while it is read, not held in memory: the music, not the effects.
constexpr uint64_t SDL_STREAM_BYTES_MIN = 1u << 20;

// The streamed voices (audioSdlStream.cpp), called with the device lock held where the callback may
// be fetching. SdlStreamOpen reads the file's format into info and keeps the file open for the slot.
struct WAV_INFO;
bool SdlStreamOpen(int32_t slot, const char* path, uint64_t bytesMin, WAV_INFO* info);
const uint8_t* SdlStreamFetch(int32_t slot, uint32_t first, uint32_t* count);
void SdlStreamRewind(int32_t slot);
bool SdlStreamHas(int32_t slot);
void SdlStreamClose(int32_t slot);
