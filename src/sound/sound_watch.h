#pragma once
// A platform around the game that gives it sound: after each flip of a new
// frame it finds the frame's cues (CueWatch) and tells them to the sound card.
// It only watches: the game, its trace and its recording are the same with
// sound or without. M, read as a press of the frame's events, mutes and unmutes.
#include "platform/platform.h"
#include "sound/cue_watch.h"
#include "sound/sound_output.h"

#include <cstdint>

class SoundWatch {
public:
    // mutePressed, read once a frame after the inner input: whether the frame's events
    // pressed M (none: never). With opensCard the first frame heard opens the card
    // (the window); without, its owner opens it (the page, after a key or a touch).
    SoundWatch(const Platform& wrapped, SoundOutput& card, bool (*mutePressed)(), bool opensCard)
        : inner(wrapped), output(card), muteToggle(mutePressed), opens(opensCard)
    {
    }

    Platform platform();

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    void flip();

    SoundOutput& output;
    bool (*const muteToggle)();
    const bool opens;
    // The run's one game, as readInput is handed it: flip looks at it as the frame left it.
    const GameState* watchedGame = nullptr;
    bool reading = false;
    CueWatch cues;
    int32_t lastTold = 0;
};
