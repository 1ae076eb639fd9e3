/*
 * Each wrapper turns a caught stop signal into something the run already answers to: a false
 * result after the flip, or an Escape in the input. Both reach their state through this object,
 * which must outlive them.
 */
#include "desktop/stop_signal_check.h"

#include "platform/stop_signals.h"
#include "platform/wrapped_platform.h"

Platform StopSignalCheck::endingGame()
{
    Platform platform = passThrough(this);
    platform.afterFlip = [](void* self, const GameState& game) {
        // Every platform inside still takes the frame: the recorders write it.
        const bool goOn = innerAfterFlip(static_cast<StopSignalCheck*>(self)->inner, game);
        return goOn && caughtStopSignal() == 0;
    };
    return platform;
}

Platform StopSignalCheck::endingWatching()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        const Platform& in = static_cast<StopSignalCheck*>(self)->inner;
        FrameInput input = in.readInput(in.context, game);
        // The person's own Escape still counts while no signal is caught.
        input.escape = input.escape || caughtStopSignal() != 0;
        return input;
    };
    return platform;
}
