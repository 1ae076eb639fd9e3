#pragma once
// The game's random values, 0 to 32767, from a generator of its own: the GNU C
// library's rand() algorithm, carried here so that a seed (and so a recording)
// is the same game on every platform, whatever its C library. The shapes of
// draw that recur are named here once; each keeps its order of draws.
#include "core/channel_mask.h"

#include <cstdint>

// The additive feedback generator behind glibc's rand() and srand(): 31 words of
// state, seeded as srand seeds them, each value 0 to 2147483647. A plain value:
// copy it to save the stream, assign it back to go on from there.
class RandomStream {
public:
    static constexpr int degree = 31;
    static constexpr int separation = 3;

    explicit RandomStream(uint32_t seed = 1) { reseed(seed); }

    // As srand(seed): a seed of 0 counts as 1.
    void reseed(uint32_t seed);

    // As gameRandom.next(): 0 to 2147483647.
    int32_t next()
    {
        const uint32_t sum = state[front] + state[rear];
        state[front] = sum;
        front = front + 1 == degree ? 0 : front + 1;
        rear = rear + 1 == degree ? 0 : rear + 1;
        return static_cast<int32_t>(sum >> 1);
    }

    bool operator==(const RandomStream&) const = default;

private:
    uint32_t state[degree] = {};
    int front = separation;  // the word that takes the sum
    int rear = 0;            // the word added to it
};

// The game's one stream, seeded once at start-up; saved and restored with the game.
extern RandomStream gameRandom;

void seedRandom(uint32_t seed);

// The next value of the game's stream, 0 to 32767.
int drawRandom();

// 0 or 1.
int randomBit();

// The first draw % range minus the second draw % range, drawn in that order:
// from -(range - 1) to range - 1.
int drawDifference(int range);

// Three random bits, red first, then green, then blue.
ChannelMask randomChannelMask();
