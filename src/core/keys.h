#pragma once
// The keys and the window event the game acts on, numbered as the media library
// numbers them (the platform layer checks that they agree).
#include <cstdint>

constexpr uint8_t keyFirstPlayer = 49;  // the "1" key
constexpr uint8_t keyReturn = 13;       // the second player's key
constexpr uint8_t keyEscape = 27;

// The window's close request.
constexpr int quitEvent = 12;
