/*
 * Wraps the live platform to record a run: the read keeps a copy of the input it passes on, and
 * the flip writes that copy under the current frame number.
 */
#include "app/recorder.h"

#include "app/stop_signals.h"
#include "app/wrapped_platform.h"
#include "core/frame_counter.h"

bool Recorder::create(const std::string& path, uint32_t seed, std::string& error)
{
    if (file.create(path, error) && file.writeSeed(seed))
        return true;
    error = file.error();
    return false;
}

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

bool Recorder::finish(int32_t lastFrame)
{
    return file.finish(lastFrame);
}

FrameInput Recorder::readInput(const GameState& game)
{
    thisFrame = inner.readInput(inner.context, game);
    return thisFrame;
}

bool Recorder::afterFlip(const GameState& game)
{
    if (!file.addFrame(frameCounter, thisFrame))
        return false;
    // Cleared so that a flip with no read before it does not record the previous input again.
    thisFrame = FrameInput{};
    // Tested after the write, so the frame in which a stop signal arrives is still recorded.
    return caughtStopSignal() == 0 && innerAfterFlip(inner, game);
}
