#include "app/playback.h"

#include "app/wrapped_platform.h"
#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "match/game_state.h"

#include <chrono>
#include <thread>

Platform Playback::platform()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self) { return static_cast<Playback*>(self)->readInput(); };
    platform.afterFlip = [](void* self, const GameState& game) {
        return static_cast<Playback*>(self)->afterFlip(game);
    };
    return platform;
}

FrameInput Playback::readInput()
{
    ending = viewerEnds() || ending;
    return input.inputAt(frameCounter);
}

bool Playback::afterFlip(const GameState& game)
{
    if (ending)
        return false;
    if (script.lastFrame && frameCounter >= *script.lastFrame && game.state != MatchState::Exit) {
        holdLastFrame();
        return false;
    }
    return innerAfterFlip(inner, game);
}

bool Playback::viewerEnds()
{
    const FrameInput viewer = inner.readInput(inner.context);
    return viewer.closeRequested || viewer.escape;
}

void Playback::holdLastFrame()
{
    while (!viewerEnds())
        std::this_thread::sleep_for(std::chrono::milliseconds(framePeriodMs));
}
