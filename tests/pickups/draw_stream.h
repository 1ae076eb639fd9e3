#pragma once
// The game's draws (rand() % 32768) after one fixed seed, addressed by position. A test
// searches the stream for the draws it needs, then starts the code under test there, so
// no seed or draw value is taken on trust.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

constexpr unsigned streamSeed = 1;

inline int nextDraw()
{
    return std::rand() % 32768;
}

// Reseeds and skips `position` draws: the next draw is the one at `position`.
inline void startStreamAt(int64_t position)
{
    std::srand(streamSeed);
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
    std::srand(streamSeed);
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
