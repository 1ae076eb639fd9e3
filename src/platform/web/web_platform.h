#pragma once
// The game in a web page: keys and close requests handed over by the page's
// script, the browser's clock, the canvas flip, and frames paced by the
// browser's timer instead of a wait, so that the page stays responsive.
#include "platform/platform.h"

#include <cstdint>
#include <string>

// The keys and close requests the page has handed over, the clock and the flip.
// Not paced: runEveryFrame paces the frames.
Platform webPlatform();

// The codes of the keys the page hands over besides the game's own (1, Return,
// Escape), numbered as the window's media library numbers them.
constexpr int pageKeySpace = 32;
constexpr int pageKeyP = 112;
constexpr int pageKeyUp = 273;
constexpr int pageKeyDown = 274;
constexpr int pageKeyRight = 275;
constexpr int pageKeyLeft = 276;
constexpr int pageKeyHome = 278;

// Lets go of every key and drops pending presses and close requests: a new game starts with none.
void releaseWebKeys();

// Whether the key with this code went down before the last frame read its input
// and after the frame before it did: a press, for keys that act outside the game.
bool webPressedInLastDrain(int keyCode);

// Milliseconds since the page opened, to a fraction, for measuring a frame's work.
double webMilliseconds();

// Calls frame(argument) once every periodMs milliseconds from one start to the next (at
// once when a frame overran), returning to the browser in between; a period of 0 runs
// the frames back to back, still returning to the browser between calls.
void runEveryFrame(void (*frame)(void*), void* argument, uint32_t periodMs);
void stopFrames();

// The caption the game last set (setCaption): the window's title, which the page shows its own way.
const std::string& webCaption();
