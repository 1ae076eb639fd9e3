#pragma once
// The keys and the window event the game acts on, numbered as the media library
// numbers them (the platform layer checks that they agree).
#include <cstdint>

constexpr uint8_t keyFirstPlayer = 49;  // the "1" key
constexpr uint8_t keyReturn = 13;       // the second player's key
constexpr uint8_t keyEscape = 27;
// Shows or hides the status overlay; the game itself never reads it.
constexpr uint8_t keyStatusOverlay = 104;  // the "H" key
// Mutes and unmutes the sound; the game itself never reads it.
constexpr uint8_t keyMute = 109;  // the "M" key
// Online, Space is the local player's key as well as 1 and Return.
constexpr uint8_t keySpace = 32;

// The window's close request.
constexpr int quitEvent = 12;

// Keys that act outside the rules: pausing, the window, the title screen's menus.
constexpr int keyPause = 112;  // the "P" key
constexpr int keyBackspace = 8;
constexpr int keyTab = 9;
constexpr int keyDelete = 127;
constexpr int keyUp = 273;
constexpr int keyDown = 274;
constexpr int keyRight = 275;
constexpr int keyLeft = 276;
constexpr int keyHome = 278;
constexpr int keyFirstFunction = 282;  // F1
constexpr int keyFullScreen = 292;     // F11
constexpr int keyLastFunction = 296;   // F15
