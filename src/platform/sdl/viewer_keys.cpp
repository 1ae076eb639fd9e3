/*
 * Builds the viewer's record afresh from the live platform's last drain, so asking again before
 * the next drain gives the same counts.
 */
#include "platform/viewer_keys.h"

#include "platform/sdl/live_platform.h"

#include <SDL.h>

ViewerKeys takeViewerKeys()
{
    ViewerKeys taken;
    taken.pause = pressesInLastDrain(SDLK_SPACE);
    taken.back = pressesInLastDrain(SDLK_LEFT);
    taken.forward = pressesInLastDrain(SDLK_RIGHT);
    taken.faster = pressesInLastDrain(SDLK_UP);
    taken.slower = pressesInLastDrain(SDLK_DOWN);
    taken.start = pressesInLastDrain(SDLK_HOME);
    return taken;
}
