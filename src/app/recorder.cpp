#include "app/recorder.h"

#include "app/stop_signals.h"
#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"
#include "replay/key_script.h"

bool Recorder::create(const std::string& path, uint32_t seed, std::string& error)
{
    if (file.create(path, error) && file.writeLine(recordingMarker) && file.writeLine(seedLine(seed)))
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
    file.writeLine(lastFrameLine(lastFrame));
    return file.close();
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
        if (!file.writeLine(keyEntryLine(KeyEntry{frameCounter, used})))
            return false;
        recorded = used;
        recorded.closeRequested = false;
    }
    thisFrame = FrameInput{};
    return caughtStopSignal() == 0 && innerAfterFlip(inner, game);
}
