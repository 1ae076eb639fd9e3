#pragma once
// P, and the window losing the keyboard, pause a local or computer match: the
// frame that finds the pause asked for waits inside its input, before any of
// its work, until P is pressed again (or Escape, or a close request, which the
// frame then acts on). No game frame runs while paused, so the run's trace and
// recording are those of the same keys without the pause. While paused the
// picture shows "PAUSED" over the game, and the caption says so.
#include "hud/status_hud.h"
#include "platform/platform.h"

class PauseGate {
public:
    // Asked after each read of the inner input: whether its events asked to pause
    // (P, or the focus lost), and, while paused, to play on (P).
    struct Asks {
        bool (*pause)();
        bool (*resume)();
    };

    // `inner` is the keyboard: put the gate before the computer and the recorder.
    PauseGate(const Platform& wrapped, Asks asks) : inner(wrapped), ask(asks) {}

    Platform platform();
    // What paints the paused picture, with everything shown over the game (the
    // outermost platform of the chain); without it, the inner flip.
    void showOn(StatusHud& shown) { hud = &shown; }
    // The times the game has been paused so far.
    int pauses() const { return count; }

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    // Waits, showing the paused picture, until asked to play on; returns the input then.
    FrameInput holdPaused(const GameState& game);

    const Asks ask;
    StatusHud* hud = nullptr;
    int count = 0;
};

// The live keyboard's asks: P or the focus lost pause, P plays on.
PauseGate::Asks livePauseKeys();
