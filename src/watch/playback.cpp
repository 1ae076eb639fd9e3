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
    if (keys.start > 0 || keys.back > 0 || keys.forward > 0) {
        // A jump shows the frame it names, paused or not; play resumes from there.
        // Home first, then every press of Left and Right, from where a jump under way lands.
        int64_t target = keys.start > 0 ? 1 : jumpTarget != 0 ? jumpTarget : from;
        target = std::max<int64_t>(1, target + (keys.forward - keys.back) * jumpFrames);
        periodsShown = 0;
        jumpTarget = 0;
        if (target <= from) {
            cursor.seekTo(target);  // frames played before: a snapshot and a few frames
            return true;
        }
        jumpTarget = target;
    }
    if (jumpTarget != 0) {
        continueJump();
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

void Playback::continueJump()
{
    do
        cursor.stepForward();
    while (cursor.frame() < jumpTarget && !cursor.atEnd() &&
           platform.ticks(platform.context) - frameStart < jumpWorkMs);
    if (cursor.frame() >= jumpTarget || cursor.atEnd())
        jumpTarget = 0;
}

void Playback::showCaption()
{
    const std::string text = controls.caption(frameCounter);
    if (text != shownCaption) {
        shownCaption = text;
        setCaption(shownCaption);
    }
}

int playRecording(const Platform& viewer, const KeyScript& recording, TraceLog* trace, uint32_t seed, StatusHud* hud)
{
    startUp(seed, stdout);
    Playback playback(viewer, recording, trace);
    if (hud != nullptr)
        hud->showScoreOf(&playback.score());
    playback.run();
    expectExit();
    return 0;
}
