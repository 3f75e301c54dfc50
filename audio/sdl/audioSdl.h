// The SDL audio backend's own call beyond the backend table, for the tests that pull its mix.
#pragma once

// Holds the device's own pull of the mix (true) or lets it run; while held, whoever pulls the mix
// with AudioMixerRender hears exactly what the device would.
void AudioSdlDevicePause(bool paused);
