#pragma once
// The keys and the window event the game acts on, numbered as the media library
// numbers them (the platform layer checks that they agree).
#include <cstdint>

constexpr uint8_t keyFirstPlayer = 49;  // the "1" key
constexpr uint8_t keyReturn = 13;       // the second player's key
constexpr uint8_t keyEscape = 27;
// Entries in the key state array: every key code is below this.
constexpr int keyStateSize = 512;

// Event types; only the window's close request is acted on.
constexpr int noEvent = -1;
constexpr int quitEvent = 12;
constexpr int exposeEvent = 17;  // the window must be drawn again (a held playback redraws it)
