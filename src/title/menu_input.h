#pragma once
// What one frame's events gave the title screen: the presses of its keys, the
// characters typed and the pointer. Filled from the live window once a frame;
// the menu reads nothing else, so it is tested without a window.
#include <string>

struct MenuInput {
    int up = 0;  // presses of each arrow
    int down = 0;
    int left = 0;
    int right = 0;
    int returns = 0;    // Return: choose, and in a text field, go
    int spaces = 0;     // Space: choose, outside text fields
    int escapes = 0;    // Escape: back, or quit from the menu
    int erases = 0;     // Backspace, in a text field
    std::string typed;  // printable characters typed, in order
    int keyDown = 0;    // the last key that went down: the key a player is choosing
    bool pointerMoved = false;
    bool clicked = false;  // the left button went down
    int pointerX = 0;      // in the game's 1024x768 pixels
    int pointerY = 0;
};
