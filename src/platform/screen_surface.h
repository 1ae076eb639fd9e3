#pragma once
// For the platform's own start-up, in a window or in a web page.

// The surface just opened (screen, its pixels at hand) becomes the game's screen:
// its rows noted, painted black, the window captioned.
void adoptScreen();
