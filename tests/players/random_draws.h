#pragma once
// Replays the game's generator from a seed, so a test can predict the draws an
// operation takes and count how many it took.
#include <cstdlib>
#include <functional>
#include <vector>

// The first n values that the game draws after srand(seed).
inline std::vector<int> drawsFrom(unsigned seed, int n)
{
    std::srand(seed);
    std::vector<int> draws(n);
    for (int& draw : draws)
        draw = std::rand() % 32768;
    return draws;
}

// How many draws have been taken since srand(seed): finds the generator's next
// three values in the seed's sequence. Returns -1 when they are not within the
// first 64 draws. Moves the generator on.
inline int drawsTakenSince(unsigned seed)
{
    std::vector<int> next(3);
    for (int& draw : next)
        draw = std::rand() % 32768;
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
