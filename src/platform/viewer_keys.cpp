/*
 * Gathers noted control keys in one shared record until the viewer takes them, which also empties
 * it; other keys leave no trace.
 */
#include "platform/viewer_keys.h"

#include <SDL.h>

namespace {

ViewerKeys pressed;

}  // namespace

void noteViewerKeyDown(int keyCode)
{
    switch (keyCode) {
        case SDLK_SPACE:
            pressed.pause = true;
            break;
        case SDLK_LEFT:
            pressed.back = true;
            break;
        case SDLK_RIGHT:
            pressed.forward = true;
            break;
        case SDLK_UP:
            pressed.faster = true;
            break;
        case SDLK_DOWN:
            pressed.slower = true;
            break;
        case SDLK_HOME:
            pressed.start = true;
            break;
        default:
            break;
    }
}

ViewerKeys takeViewerKeys()
{
    // Copied before the reset, so a second take with no key between returns all zeros.
    const ViewerKeys taken = pressed;
    pressed = ViewerKeys{};
    return taken;
}
