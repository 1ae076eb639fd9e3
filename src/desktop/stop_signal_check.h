#pragma once
// Ctrl-C, kill or a closed terminal, once caught (a recording, the title
// screen), end the game after the frame under way, as they end a recording:
// the kept match and every file written end on a whole frame. Until a stop
// signal is caught it changes nothing.
#include "platform/platform.h"

class StopSignalCheck {
public:
    explicit StopSignalCheck(const Platform& wrapped) : inner(wrapped) {}

    // Around a game: the run ends after the frame in which a signal was caught.
    Platform endingGame();
    // Around the viewer of a recording: a signal caught reads as the viewer's Escape.
    Platform endingWatching();

    const Platform inner;
};
