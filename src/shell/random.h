#pragma once

// The one source of the game's random values, 0 to 32767: rand() % 32768, so a
// seed plays the same game wherever rand() yields the same sequence.
int drawRandom();
