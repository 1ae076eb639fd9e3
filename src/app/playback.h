#pragma once
// --play: a platform around the live one that feeds the game the keys and close
// requests of a recording. The viewer's own keyboard is ignored except Escape,
// which ends the program, as closing the window does. A recording that ends
// without its run's Escape (the run was stopped by a signal) holds its last
// frame on screen until the viewer ends the program.
#include "platform/platform.h"
#include "replay/key_script.h"
#include "replay/script_input.h"

#include <cstdint>

class Playback {
public:
    Playback(const Platform& wrapped, const KeyScript& recording) : inner(wrapped), script(recording), input(recording)
    {
    }

    Platform platform();

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    bool afterFlip(const GameState& game);
    // Takes the viewer's events; true if they asked to end the program.
    bool viewerEnds(const GameState& game);
    void holdLastFrame(const GameState& game);

    const KeyScript& script;
    ScriptInput input;
    bool ending = false;  // the viewer asked to end the program
};
