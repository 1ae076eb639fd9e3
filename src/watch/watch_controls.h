#pragma once
// What the viewer of a recording has chosen with the control keys: paused or
// not, and the speed, from a quarter to eight times the game's own; and the
// window caption that tells them where they are.
#include "platform/viewer_keys.h"

#include <cstdint>
#include <string>

class WatchControls {
public:
    static constexpr int slowestStep = -2;  // 1/4x
    static constexpr int fastestStep = 3;   // 8x

    // Pause, Up and Down, each press in turn; the jumps are the player's to make.
    void apply(const ViewerKeys& keys);

    bool isPaused() const { return paused; }
    // The speed as a power of two: 0 is the game's own pace, 3 is 8x, -2 is 1/4x.
    int speedStep() const { return step; }
    // Frames played in one 33 ms period (more than one above 1x).
    int framesPerPeriod() const { return step > 0 ? 1 << step : 1; }
    // Periods each frame stays on screen (more than one below 1x).
    int periodsPerFrame() const { return step < 0 ? 1 << -step : 1; }

    // "Ringmote - frame N", then " - paused" while paused and the speed when it is not 1x.
    std::string caption(int32_t frame) const;

private:
    bool paused = false;
    int step = 0;
};
