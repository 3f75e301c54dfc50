// The game's own pseudo-random generator, the same on every platform: the sequence of the Windows C
// runtime's rand, so a seed or a replay deals the same blocks on Windows and on Linux.
#pragma once

#include <cstdint>

constexpr int32_t RANDOM_MAX = 0x7FFF;

// Starts the sequence over from seed, as srand does.
void RandomSeed(uint32_t seed);
// The next number, 0 ... RANDOM_MAX, as rand gives it.
int32_t RandomNext();
