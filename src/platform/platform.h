#pragma once
// The seam between the game and the outside world. The live game fills it with
// SDL's keyboard, events, clock and flip; the replay tool and the tests fill it
// with scripted ones, and all of them run the very same loops. Every hook gets
// the platform's own context, so each platform keeps its state in an object.
#include "core/keys.h"

#include <cstdint>

struct GameState;

struct Platform {
    // Handed back to every hook.
    void* context;
    // The key state array, indexed by key code, non-zero while a key is held.
    const uint8_t* (*keyState)(void* context);
    // The type of the next pending event, or noEvent when the queue is empty.
    int (*pollEvent)(void* context);
    // Milliseconds since start-up; wraps after 2^32.
    uint32_t (*ticks)(void* context);
    // Shows the frame.
    void (*flip)(void* context);
    // Called after each flip, if set; returning false ends the run after this frame.
    bool (*afterFlip)(void* context, const GameState& game);
    // Whether each frame waits for its 33 milliseconds to pass.
    bool paced;
    // If set, the pacing wait sleeps this many milliseconds through most of the
    // frame's time and spins only for the rest, instead of spinning throughout.
    void (*delay)(void* context, uint32_t milliseconds);
};
