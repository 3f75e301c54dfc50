// The game's own random generator: the Windows runtime's rand sequence, on every platform.
#include <gtest/gtest.h>

#include "core/random.h"

TEST(Random, SeedsGiveTheWindowsRuntimeSequence) {
    struct Case {
        uint32_t seed;
        int32_t first[5];
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
    };
    for (const Case& c : cases) {
        // Seeding inside the loop drops the state left by the case before, so each row is checked
        // from its own first number.
        RandomSeed(c.seed);
        for (int32_t n = 0; n < 5; ++n) EXPECT_EQ(RandomNext(), c.first[n]) << "seed " << c.seed << " number " << n;
    }
}

TEST(Random, ReseedingRepeatsAndEveryNumberIsInRange) {
    RandomSeed(0xFFFFFFFFu);
    int32_t first[64];
    for (int32_t& v : first) {
        v = RandomNext();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, RANDOM_MAX);
    }
    // Each RandomNext call moves the state on, so the same seed must be set again before the 64
    // stored numbers can be compared in order.
    RandomSeed(0xFFFFFFFFu);
    for (int32_t v : first) EXPECT_EQ(RandomNext(), v);
}
