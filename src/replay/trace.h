#pragma once
// Trace lines: one per frame, the state of play and FNV-1a hashes of the
// swarms, the pickups and the screen.
#include "shell/game_state.h"

#include <SDL_video.h>

#include <cstdint>
#include <string>

constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;

class Fnv1a {
public:
    void addByte(uint8_t byte) { hash = (hash ^ byte) * 0x100000001b3ull; }
    // Four bytes, little-endian, two's complement.
    void addInt(int32_t value)
    {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            addByte(static_cast<uint8_t>(bits >> shift));
    }
    uint64_t value() const { return hash; }

private:
    uint64_t hash = fnvOffsetBasis;
};

// The red, green and blue bytes of every pixel, row by row.
uint64_t hashScreen(const SDL_Surface* surface);

// "f=... s=... w=... p0=... p1=... pk=... scr=..." without the newline.
std::string traceLine(int32_t frame, const GameState& game, const SDL_Surface* surface);
