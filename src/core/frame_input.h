#pragma once
// Everything the rules read from the outside in one frame: each player's key,
// Escape, and whether the window was asked to close. The live keyboard, a key
// script, a recording, a network peer or a computer player each hand the game
// one of these per frame.
#include "core/keys.h"

#include <cstdint>

struct FrameInput {
    bool firstPlayer = false;     // the "1" key held
    bool secondPlayer = false;    // Return held
    bool escape = false;          // Escape held
    bool closeRequested = false;  // one or more window-close requests among this frame's events

    // The key of player 0 (first) or 1 (second).
    bool held(int player) const { return player == 0 ? firstPlayer : secondPlayer; }
    // Whether the key with this code (keyFirstPlayer, keyReturn or keyEscape) is held; any other key is up.
    bool holds(uint8_t keyCode) const
    {
        return keyCode == keyFirstPlayer ? firstPlayer
               : keyCode == keyReturn    ? secondPlayer
               : keyCode == keyEscape    ? escape
                                         : false;
    }
    void setHeld(int player, bool down) { (player == 0 ? firstPlayer : secondPlayer) = down; }

    // The same keys held (the close request aside).
    bool sameKeys(const FrameInput& other) const
    {
        return firstPlayer == other.firstPlayer && secondPlayer == other.secondPlayer && escape == other.escape;
    }
    bool operator==(const FrameInput&) const = default;
};
