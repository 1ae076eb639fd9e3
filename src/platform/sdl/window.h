#pragma once
// The window on the desktop: the size it opens at, fullscreen, and what the
// player did to it. With sdl12-compat (the SDL 1.2 API over SDL2) the window can
// be resized and the game's 1024x768 screen is scaled into it, kept at 4:3 with
// sharp pixels and black bars; the classic SDL 1.2 library keeps a window of
// exactly 1024x768, which fullscreen shows in a video mode of that size.

// After the window opens: sizes it to the largest whole or half scale of the game's
// screen that fits the display's usable area, and centres it, or makes it fullscreen
// if that was asked for before it opened. Nothing under the dummy driver.
void fitWindowToScreen();

// Switches between the window and fullscreen (F11, Alt+Return); false if SDL could not.
bool toggleFullScreen();
bool isFullScreen();
// Before the window opens: whether it opens fullscreen.
void setFullScreen(bool wanted);

// Whether the SDL 1.2 API runs over SDL2 (sdl12-compat), which scales the window.
bool scalingWindow();
