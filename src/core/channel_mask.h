#pragma once
#include <cstdint>

// Three 0/1 flags that pick the hue of the background sweep and of every erase.
struct ChannelMask {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
