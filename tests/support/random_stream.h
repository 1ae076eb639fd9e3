#pragma once
// Replays the game's generator (its next value % 32768), so a test can predict the draws
// an operation takes, count how many it took, or find a place in the stream
// where the draws it needs come up; no seed or draw value is taken on trust.
#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

// The game's next draw.
inline int nextDraw()
{
    return gameRandom.next() % 32768;
}

// The first n values that the game draws after seedRandom(seed).
inline std::vector<int> drawsFrom(unsigned seed, int n)
{
    seedRandom(seed);
    std::vector<int> draws(static_cast<size_t>(n));
    for (int& draw : draws)
        draw = nextDraw();
    return draws;
}

// How many draws have been taken since seedRandom(seed): finds the generator's next
// three values in the seed's sequence. Returns -1 when they are not within the
// first 64 draws. Moves the generator on.
inline int drawsTakenSince(unsigned seed)
{
    std::vector<int> next(3);
    for (int& draw : next)
        draw = nextDraw();
    const std::vector<int> sequence = drawsFrom(seed, 64 + 3);
    for (int taken = 0; taken < 64; ++taken) {
        if (sequence[taken] == next[0] && sequence[taken + 1] == next[1] && sequence[taken + 2] == next[2])
            return taken;
    }
    return -1;
}

// The first seed from 1 on whose first n draws satisfy wanted; 0 if none below 100000 does.
inline unsigned seedWhere(int n, const std::function<bool(const std::vector<int>&)>& wanted)
{
    for (unsigned seed = 1; seed < 100000; ++seed) {
        if (wanted(drawsFrom(seed, n)))
            return seed;
    }
    return 0;
}

// One fixed stream, addressed by position: a test searches it for the draws it
// needs, then starts the code under test there.
constexpr unsigned streamSeed = 1;

// Reseeds and skips `position` draws: the next draw is the one at `position`.
inline void startStreamAt(int64_t position)
{
    seedRandom(streamSeed);
    for (int64_t i = 0; i < position; ++i)
        nextDraw();
}

// `count` draws from `position` on. Reseeds, so read any draw of interest first.
inline std::vector<int> drawsAt(int64_t position, int count)
{
    startStreamAt(position);
    std::vector<int> draws(static_cast<size_t>(count));
    for (int& draw : draws)
        draw = nextDraw();
    return draws;
}

// The first position whose next `window` draws (window < 512) satisfy fits(draw), where
// draw(i) is the i-th of them; -1 when none does before `limit`.
template <typename Fits>
int64_t findInStream(int window, Fits fits, int64_t limit = 100'000'000)
{
    constexpr int64_t ringMask = 511;
    int ring[ringMask + 1];
    seedRandom(streamSeed);
    for (int i = 0; i < window; ++i)
        ring[i] = nextDraw();
    for (int64_t start = 0; start < limit; ++start) {
        const auto draw = [&](int i) { return ring[(start + i) & ringMask]; };
        if (fits(draw))
            return start;
        ring[(start + window) & ringMask] = nextDraw();
    }
    return -1;
}

// Call right after the code under test: its draws must have ended exactly at start + used.
inline void expectDrawsUsed(int64_t start, int64_t used)
{
    std::vector<int> next(4);
    for (int& draw : next)
        draw = nextDraw();
    EXPECT_EQ(next, drawsAt(start + used, 4)) << "expected exactly " << used << " draws";
}
