#pragma once
// The seam between the game and the outside world. The live game fills it with
// SDL's keyboard, events, clock and flip; the replay tool and the tests fill it
// with scripted ones, and all of them run the very same loops. Every hook gets
// the platform's own context, so each platform keeps its state in an object.
#include "core/frame_input.h"

#include <cstdint>

struct GameState;

struct Platform {
    // Handed back to every hook.
    void* context;
    // The frame's input, once per frame after its start time and counter: drains
    // the window's events (a close request is noted), then reads the keys. `game`
    // is the game as the frame finds it, for an input source that watches the play
    // (a computer player); the keyboard ignores it.
    FrameInput (*readInput)(void* context, const GameState& game);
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
