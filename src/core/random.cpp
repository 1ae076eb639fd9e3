#include "core/random.h"

RandomStream gameRandom;

void RandomStream::reseed(uint32_t seed)
{
    if (seed == 0)
        seed = 1;
    // Each word is 16807 times the one before, modulo 2^31 - 1, by Schrage's method
    // in 32-bit words, exactly as glibc computes them (a seed above 2^31 - 1 goes in negative).
    int32_t word = static_cast<int32_t>(seed);
    state[0] = seed;
    for (int i = 1; i < degree; ++i) {
        const int64_t high = word / 127773;
        const int64_t low = word % 127773;
        word = static_cast<int32_t>(16807 * low - 2836 * high);
        if (word < 0)
            word += 2147483647;
        state[i] = static_cast<uint32_t>(word);
    }
    front = separation;
    rear = 0;
    // The first 310 values are thrown away.
    for (int i = 0; i < 10 * degree; ++i)
        next();
}

void seedRandom(uint32_t seed)
{
    gameRandom.reseed(seed);
}

int drawRandom()
{
    return gameRandom.next() % 32768;
}

int randomBit()
{
    return drawRandom() % 2;
}

int drawDifference(int range)
{
    const int first = drawRandom() % range;
    const int second = drawRandom() % range;
    return first - second;
}

ChannelMask randomChannelMask()
{
    ChannelMask mask;
    mask.red = randomBit() != 0;
    mask.green = randomBit() != 0;
    mask.blue = randomBit() != 0;
    return mask;
}
