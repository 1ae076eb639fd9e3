#include "app/playback.h"

#include "app/wrapped_platform.h"
#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "match/game_state.h"
#include "replay/held_keys.h"

#include <chrono>
#include <thread>

Platform Playback::platform()
{
    Platform platform = passThrough(this);
    platform.keyState = [](void* self) { return static_cast<Playback*>(self)->input.keyState(frameCounter); };
    platform.pollEvent = [](void* self) { return static_cast<Playback*>(self)->pollEvent(); };
    platform.afterFlip = [](void* self, const GameState& game) {
        return static_cast<Playback*>(self)->afterFlip(game);
    };
    return platform;
}

int Playback::pollEvent()
{
    if (viewerPolledIn != frameCounter) {
        viewerPolledIn = frameCounter;
        ending = viewerEnds() || ending;
    }
    return input.pollEvent(frameCounter);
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
    bool closed = false;
    for (int type = inner.pollEvent(inner.context); type != noEvent; type = inner.pollEvent(inner.context)) {
        if (type == quitEvent)
            closed = true;
        else if (type == exposeEvent)
            inner.flip(inner.context);
    }
    return closed || heldKeys(inner.keyState(inner.context)).escape;
}

void Playback::holdLastFrame()
{
    while (!viewerEnds())
        std::this_thread::sleep_for(std::chrono::milliseconds(framePeriodMs));
}
