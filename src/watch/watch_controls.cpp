/*
 * Turns counts of key presses into a pause flag and a clamped speed step, and words both for the
 * caption.
 */
#include "watch/watch_controls.h"

#include <algorithm>

void WatchControls::apply(const ViewerKeys& keys)
{
    if (keys.pause % 2 != 0)
        paused = !paused;
    // Clamped before the slower presses count: at 8x, one Up and one Down give 4x.
    step = std::clamp(step + keys.faster, slowestStep, fastestStep);
    step = std::clamp(step - keys.slower, slowestStep, fastestStep);
}

std::string WatchControls::caption(int32_t frame) const
{
    std::string text = "Ringmote - frame " + std::to_string(frame);
    if (paused)
        text += " - paused";
    if (step > 0)
        text += " - " + std::to_string(1 << step) + "x";
    else if (step < 0)
        text += " - 1/" + std::to_string(1 << -step) + "x";
    return text;
}
