/*
 * Pausing here is an input read that returns late, so the caller's frame stands still inside it.
 * readInput hands the inner read straight on unless a pause was asked for; otherwise holdPaused
 * repaints, sleeps and reads again until released. The asks look at the latest drain of events, so
 * they must come after an inner read.
 */
#include "desktop/pause_gate.h"

#include "core/frame_period.h"
#include "core/keys.h"
#include "platform/sdl/live_platform.h"
#include "platform/video.h"
#include "platform/wrapped_platform.h"

#include <chrono>
#include <thread>

Platform PauseGate::platform()
{
    Platform platform = passThrough(this);
    // The platform carries a pointer to this gate, which must therefore outlive it.
    platform.readInput = [](void* self, const GameState& game) {
        return static_cast<PauseGate*>(self)->readInput(game);
    };
    return platform;
}

FrameInput PauseGate::readInput(const GameState& game)
{
    const FrameInput input = inner.readInput(inner.context, game);
    // A frame that ends the match or the program is not held up.
    if (input.escape || input.closeRequested || !ask.pause())
        return input;
    return holdPaused(game);
}

FrameInput PauseGate::holdPaused(const GameState& game)
{
    ++count;
    if (hud != nullptr)
        hud->setNotice({"PAUSED", "PRESS P TO PLAY ON"});
    setCaption("Ringmote - paused");
    FrameInput input;
    for (;;) {
        if (hud != nullptr)
            hud->showAgain();
        else
            inner.flip(inner.context);
        std::this_thread::sleep_for(std::chrono::milliseconds(framePeriodMs));
        // Overwrites the input that began the pause: the held frame acts on the keys as they stand
        // at release.
        input = inner.readInput(inner.context, game);
        if (input.escape || input.closeRequested || ask.resume())
            break;
    }
    if (hud != nullptr)
        hud->setNotice({});
    setCaption("Ringmote");
    return input;
}

PauseGate::Asks livePauseKeys()
{
    // Focus is missing from resume, so coming back to the window leaves the match paused.
    return PauseGate::Asks{
        .pause = [] { return pressedInLastDrain(keyPause) || lastDrainActivity().focusLost; },
        .resume = [] { return pressedInLastDrain(keyPause); },
    };
}
