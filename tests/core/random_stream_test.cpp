// The game's own generator against the C library's rand(): on the GNU C library
// the two streams must agree value for value, so that every seed and recording
// made before the game carried its own copy still plays the same game.
#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int64_t drawsPerSeed = 10'000'000;

// The first draw at which the game's stream leaves rand()'s, or -1 if none does.
int64_t firstDifference(uint32_t seed)
{
    RandomStream own(seed);
    std::srand(seed);
    for (int64_t i = 0; i < drawsPerSeed; ++i) {
        if (own.next() != std::rand())
            return i;
    }
    return -1;
}

}  // namespace

TEST(RandomStream, GivesExactlyTheCLibrarysRandStream)
{
    // Seeds at the edges of the range, and clock-like ones: a test must be the same test every run.
    for (const uint32_t seed : {0u, 1u, 42u, 2147483647u, 2147483648u, 4294967295u, 1734254400u, 1798761600u}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(firstDifference(seed), -1);
    }
}

TEST(RandomStream, IsAValueThatSavesAndResumesTheStream)
{
    seedRandom(7);
    for (int i = 0; i < 1000; ++i)
        drawRandom();
    const RandomStream saved = gameRandom;
    int ahead[50];
    for (int& value : ahead)
        value = drawRandom();
    gameRandom = saved;
    for (const int value : ahead)
        EXPECT_EQ(drawRandom(), value);
    // As with srand, seeds 0 and 1 are one stream.
    EXPECT_EQ(RandomStream(0), RandomStream(1));
    EXPECT_NE(RandomStream(2), RandomStream(1));
}
