// The sound request queue: effects asked for during the update phase start together at its end.
#include "app/app.h"
#include "audio/audio.h"

SOUND_REQUEST sound_requests[SOUND_REQUEST_COUNT];

void SoundRequestsClear() {
    for (SOUND_REQUEST& request : sound_requests) request.pending = false;
}

// A full queue drops the request: a missing effect is better than a stall.
void SoundRequest(int32_t soundId, float volume) {
    for (SOUND_REQUEST& request : sound_requests) {
        if (request.pending) continue;
        request.pending = true;
        request.soundId = soundId;
        request.volume = volume;
        return;
    }
}

// Each sound has one voice, so a sound asked for twice restarts and the last request wins.
void SoundRequestFlush() {
    for (SOUND_REQUEST& request : sound_requests) {
        if (!request.pending) continue;
        SoundPlay(request.soundId, request.volume, false);
        request.pending = false;
    }
}
