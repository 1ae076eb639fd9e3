#pragma once
// --hud and the H key: a platform around another that paints the status overlay
// just before each flip and puts the pixels it covered back right after, so
// that the game's own screen, its trace and its recording are exactly as
// without it. It keeps the session's score whether the overlay shows or not.
#include "hud/covered_pixels.h"
#include "hud/session_score.h"
#include "platform/platform.h"

class StatusHud {
public:
    // toggleRequested, read once a frame after the inner input: whether the frame's
    // events asked to show or hide the overlay (none: never).
    StatusHud(const Platform& wrapped, bool shownAtStart, bool (*toggleRequested)())
        : inner(wrapped), shown(shownAtStart), toggle(toggleRequested)
    {
    }

    Platform platform();
    const SessionScore& score() const { return sessionScore; }
    // Shows this score instead of its own count (null: its own): while watching, the score
    // of the frame shown, which a jump moves back or forward with the game.
    void showScoreOf(const SessionScore* shownScore) { scoreShown = shownScore; }

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    void flip();

    bool shown;
    bool (*const toggle)();
    // The run's one game, as readInput is handed it: flip draws it as the frame left it.
    const GameState* watchedGame = nullptr;
    SessionScore sessionScore;
    const SessionScore* scoreShown = nullptr;
    CoveredPixels covered;
};
