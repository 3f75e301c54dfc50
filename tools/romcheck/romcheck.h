// romcheck: loads the assets of rom/ with the game's own loaders; one entry per kind of asset.
#pragma once

// `romcheck wav IN`: prints "channels C rate R bits B frames N"; 0, or 1 with one line on stderr.
int RomcheckWavCommand(const char* path);
// Loads every sound of the table; returns how many failed, each named on stderr.
int RomcheckSounds();
