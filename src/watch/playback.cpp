#include "watch/playback.h"

#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "match/game_state.h"
#include "platform/exit_guard.h"
#include "platform/video.h"
#include "platform/wrapped_platform.h"

#include <algorithm>
#include <chrono>
#include <thread>

void Playback::run()
{
    begin();
    while (period()) {
        if (!platform.paced)
            continue;
        if (moved)
            waitForFrameEnd(platform, frameStart);
        else  // paused, or holding the last frame: nothing to time
            std::this_thread::sleep_for(std::chrono::milliseconds(framePeriodMs));
    }
}

void Playback::begin()
{
    cursor.begin();
}

bool Playback::period()
{
    frameStart = platform.ticks(platform.context);
    const FrameInput own = platform.readInput(platform.context, cursor.game());
    const bool ending = own.escape || own.closeRequested;
    moved = runPeriod(takeKeys());
    if (moved) {
        platform.flip(platform.context);
        showCaption();
    }
    // The viewer's ending, like the recording's Escape, takes effect after this period's frame.
    return !(ending || cursor.exited() || cursor.traceFailed());
}

bool Playback::runPeriod(const ViewerKeys& keys)
{
    const WatchControls before = controls;
    controls.apply(keys);
    const bool retitled = controls.isPaused() != before.isPaused() || controls.speedStep() != before.speedStep();
    const int64_t from = cursor.frame();
    if (keys.start || keys.back || keys.forward) {
        // A jump shows the frame it names, paused or not; play resumes from there.
        if (keys.start)
            cursor.seekTo(1);
        else if (keys.back)
            cursor.seekTo(std::max<int64_t>(1, from - jumpFrames));
        else
            cursor.seekTo(from + jumpFrames);
        periodsShown = 0;
        return true;
    }
    if (!controls.isPaused() && ++periodsShown >= controls.periodsPerFrame()) {
        periodsShown = 0;
        for (int i = 0; i < controls.framesPerPeriod(); ++i)
            cursor.stepForward();
    }
    if (cursor.frame() != from)
        return true;
    if (retitled)
        showCaption();
    return false;
}

void Playback::showCaption()
{
    const std::string text = controls.caption(frameCounter);
    if (text != shownCaption) {
        shownCaption = text;
        setCaption(shownCaption);
    }
}

int playRecording(const Platform& viewer, const KeyScript& recording, TraceLog* trace, uint32_t seed)
{
    startUp(seed, stdout);
    Playback playback(viewer, recording, trace);
    playback.run();
    expectExit();
    return 0;
}
