#include "app/recorder.h"

#include "app/stop_signals.h"
#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"
#include "replay/key_script.h"

bool Recorder::start(uint32_t seed, std::string& error)
{
    if (log.startEmpty(error) && log.writeLine(recordingMarker) && log.writeLine(seedLine(seed)))
        return true;
    error = log.error();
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
    log.writeLine(lastFrameLine(lastFrame));
    return log.close();
}

FrameInput Recorder::readInput(const GameState& game)
{
    thisFrame = inner.readInput(inner.context, game);
    return thisFrame;
}

bool Recorder::afterFlip(const GameState& game)
{
    // A close request's frame does no play work and uses no keys: they stay as recorded.
    FrameInput used = thisFrame.closeRequested ? recorded : thisFrame;
    used.closeRequested = thisFrame.closeRequested;
    if (used.closeRequested || !used.sameKeys(recorded)) {
        if (!log.writeLine(keyEntryLine(KeyEntry{frameCounter, used})))
            return false;
        recorded = used;
        recorded.closeRequested = false;
    }
    thisFrame = FrameInput{};
    return caughtStopSignal() == 0 && innerAfterFlip(inner, game);
}
