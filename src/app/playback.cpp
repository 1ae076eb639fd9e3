/*
 * Swaps two callbacks of the live platform: the read polls the viewer but returns the recording's
 * input, and the flip decides whether the run goes on.
 */
#include "app/playback.h"

#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "match/game_state.h"
#include "platform/wrapped_platform.h"

#include <chrono>
#include <thread>

Platform Playback::platform()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        return static_cast<Playback*>(self)->readInput(game);
    };
    platform.afterFlip = [](void* self, const GameState& game) {
        return static_cast<Playback*>(self)->afterFlip(game);
    };
    return platform;
}

FrameInput Playback::readInput(const GameState& game)
{
    // Polls before testing the flag, so the viewer is read every time and a request, once seen,
    // stays set until the flip.
    ending = viewerEnds(game) || ending;
    return input.inputAt(frameCounter);
}

bool Playback::afterFlip(const GameState& game)
{
    if (ending)
        return false;
    // In Exit the game has ended by itself, so the inner flip decides and nothing is held.
    if (script.lastFrame && frameCounter >= *script.lastFrame && game.state != MatchState::Exit) {
        holdLastFrame(game);
        return false;
    }
    return innerAfterFlip(inner, game);
}

bool Playback::viewerEnds(const GameState& game)
{
    const FrameInput viewer = inner.readInput(inner.context, game);
    return viewer.closeRequested || viewer.escape;
}

void Playback::holdLastFrame(const GameState& game)
{
    while (!viewerEnds(game))
        std::this_thread::sleep_for(std::chrono::milliseconds(framePeriodMs));
}
