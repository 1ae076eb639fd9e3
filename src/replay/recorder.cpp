/*
 * Wraps a platform so that the input handed to the game is remembered when read and recorded after
 * the flip.
 */
#include "replay/recorder.h"

#include "core/frame_counter.h"
#include "platform/stop_signals.h"
#include "platform/wrapped_platform.h"

Platform Recorder::platform()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        return static_cast<Recorder*>(self)->readInput(game);
    };
    platform.afterFlip = [](void* self, const GameState& game) {
        return static_cast<Recorder*>(self)->afterFlip(game);
    };
    return platform;
}

FrameInput Recorder::readInput(const GameState& game)
{
    thisFrame = inner.readInput(inner.context, game);
    return thisFrame;
}

bool Recorder::afterFlip(const GameState& game)
{
    // Recorded before the stop signal is looked at, so the frame just played is kept even when the
    // run ends here.
    if (!recording.addFrame(frameCounter, thisFrame))
        return false;
    thisFrame = FrameInput{};
    return caughtStopSignal() == 0 && innerAfterFlip(inner, game);
}
