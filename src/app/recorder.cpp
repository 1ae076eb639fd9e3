#include "app/recorder.h"

#include "app/stop_signals.h"
#include "app/wrapped_platform.h"
#include "core/frame_counter.h"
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
    platform.keyState = [](void* self) { return static_cast<Recorder*>(self)->keyState(); };
    platform.pollEvent = [](void* self) { return static_cast<Recorder*>(self)->pollEvent(); };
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

// The game sees the three keys it reads and nothing else, exactly as they are recorded.
const uint8_t* Recorder::keyState()
{
    readThisFrame = heldKeys(inner.keyState(inner.context));
    keysRead = true;
    holdKeys(&readThisFrame, keys);
    return keys;
}

int Recorder::pollEvent()
{
    const int type = inner.pollEvent(inner.context);
    if (type == quitEvent)
        closeRequested = true;
    return type;
}

bool Recorder::afterFlip(const GameState& game)
{
    // A frame that read no keys (a close request's, or between matches) leaves them as they were.
    const KeyEntry now = keysRead ? readThisFrame : recorded;
    if (closeRequested || !sameHeldKeys(now, recorded)) {
        KeyEntry entry = now;
        entry.frame = frameCounter;
        entry.closeRequest = closeRequested;
        if (!log.writeLine(keyEntryLine(entry)))
            return false;
        recorded = now;
    }
    keysRead = false;
    closeRequested = false;
    return caughtStopSignal() == 0 && innerAfterFlip(inner, game);
}
