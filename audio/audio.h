// Audio: the sound table, playback through one voice per sound, start-up and shut-down.
#pragma once

#include <cstdint>

enum SOUND_ID : int32_t {
    SOUND_ID_NONE = 0,
    SOUND_ID_DOSUN,
    SOUND_ID_BLOCKBREAK,
    SOUND_ID_VANISH,
    SOUND_ID_CONNECT,
    SOUND_ID_SWITCH_DEFAULT,
    SOUND_ID_CLASH,
    SOUND_ID_START,
    SOUND_ID_CMAX,
    SOUND_ID_SPIRAL,
    SOUND_ID_SPIRAL_CANCEL,
    SOUND_ID_BGM0,
    SOUND_ID_MAX,
};

constexpr int SOUND_VOICE_COUNT = 100;

extern const char* const sound_names[SOUND_ID_MAX];
extern int32_t sound_ids[SOUND_ID_MAX];
extern int32_t sound_count;
extern int32_t sound_voice_slot[SOUND_ID_MAX];

// Start-up.
bool AudioInit();
void SoundTableInit();
int32_t SoundLoadWav(const char* path);

// Playback, from the frame's sound flush and the music calls.
void SoundPlay(int32_t id, float volume, bool loop);
void SoundStop(int32_t id);
void SoundSetVolume(int32_t id, float volume);

// Shut-down.
void AudioShutdown();
