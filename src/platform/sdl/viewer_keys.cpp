#include "platform/viewer_keys.h"

#include "platform/sdl/live_platform.h"

#include <SDL.h>

ViewerKeys takeViewerKeys()
{
    ViewerKeys taken;
    taken.pause = pressedInLastDrain(SDLK_SPACE);
    taken.back = pressedInLastDrain(SDLK_LEFT);
    taken.forward = pressedInLastDrain(SDLK_RIGHT);
    taken.faster = pressedInLastDrain(SDLK_UP);
    taken.slower = pressedInLastDrain(SDLK_DOWN);
    taken.start = pressedInLastDrain(SDLK_HOME);
    return taken;
}
