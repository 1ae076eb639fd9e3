#include "core/random.h"

#include <cstdlib>

int drawRandom()
{
    return std::rand() % 32768;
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
