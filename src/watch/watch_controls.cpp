#include "watch/watch_controls.h"

#include <algorithm>

void WatchControls::apply(const ViewerKeys& keys)
{
    if (keys.pause)
        paused = !paused;
    if (keys.faster)
        step = std::min(step + 1, fastestStep);
    if (keys.slower)
        step = std::max(step - 1, slowestStep);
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
