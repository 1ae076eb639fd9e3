#pragma once
// The real keyboard, event queue, clock and flip, for the game in its window.
#include "platform/platform.h"

// With lowCpu the pacing wait sleeps through most of each frame instead of spinning.
// With spaceForFirstPlayer, Space plays the first player as "1" does (for one
// person at the keyboard against the computer, which plays the second).
Platform livePlatform(bool lowCpu, bool spaceForFirstPlayer = false);

// Whether the key with this code went down among the events that the live
// platform's last readInput drained: a press, for keys that act outside the
// game (H shows or hides the status overlay).
bool pressedInLastDrain(int keyCode);
// How many times it went down among them.
int pressesInLastDrain(int keyCode);

// Online, the keyboard plays one side only: Space, 1 and Return (held, or tapped
// between two frames) are all that player's key, held in the input as `player`'s.
// Drains the events as the live platform's readInput does.
FrameInput readLocalPlayer(int player);
