/*
 * Gathers the viewer's key presses from those the last frame read; asking again before the next
 * read gives the same answers.
 */
#include "platform/viewer_keys.h"

#include "platform/web/web_platform.h"

ViewerKeys takeViewerKeys()
{
    ViewerKeys taken;
    taken.pause = webPressedInLastDrain(pageKeySpace);
    taken.back = webPressedInLastDrain(pageKeyLeft);
    taken.forward = webPressedInLastDrain(pageKeyRight);
    taken.faster = webPressedInLastDrain(pageKeyUp);
    taken.slower = webPressedInLastDrain(pageKeyDown);
    taken.start = webPressedInLastDrain(pageKeyHome);
    return taken;
}
