#pragma once
// The keys and the window event the game acts on, numbered as the media library
// numbers them (the platform layer checks that they agree).
#include <cstdint>

constexpr uint8_t keyFirstPlayer = 49;  // the "1" key
constexpr uint8_t keyReturn = 13;       // the second player's key
constexpr uint8_t keyEscape = 27;
// Shows or hides the status overlay; the game itself never reads it.
constexpr uint8_t keyStatusOverlay = 104;  // the "H" key
// Online, Space is the local player's key as well as 1 and Return.
constexpr uint8_t keySpace = 32;

// The window's close request.
constexpr int quitEvent = 12;
