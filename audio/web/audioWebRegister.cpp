// Registers Web Audio as the sound device of the builds that compile this folder.
#include "audio/audio.h"

const AUDIO_BACKEND* const audio_backend_device = &audio_backend_web;
