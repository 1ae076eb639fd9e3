#pragma once
// The real keyboard, event queue, clock and flip, for the game in its window.
#include "platform/platform.h"

#include <string>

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

// What else the last drain saw happen to the window, outside the game's keys.
struct WindowActivity {
    bool focusLost = false;  // the window lost the keyboard, or was minimised
    bool mouseMoved = false;
    bool clicked = false;  // the left button went down
    int mouseX = 0;        // where the pointer is, in the game's 1024x768 pixels
    int mouseY = 0;
    std::string typed;  // printable characters typed, in order
    int keyDown = 0;    // the last key that went down, or 0
};
const WindowActivity& lastDrainActivity();

// The keys that play the first and second player (SDL key codes; 1 and Return unless set).
void setPlayerKeys(int first, int second);

// Online, the keyboard plays one side only: Space, 1 and Return (held, or tapped
// between two frames) are all that player's key, held in the input as `player`'s.
// Drains the events as the live platform's readInput does.
FrameInput readLocalPlayer(int player);
