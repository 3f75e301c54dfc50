// The game's pseudo-random generator: a linear congruential step with the Windows runtime's constants.
#include "core/random.h"

// Seeded like srand, so an unseeded run starts where the Windows runtime's rand does.
static uint32_t random_state = 1;

void RandomSeed(uint32_t seed) { random_state = seed; }

int32_t RandomNext() {
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int32_t>((random_state >> 16) & RANDOM_MAX);
}
