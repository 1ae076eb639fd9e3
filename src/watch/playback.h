#pragma once
// --play: the window shows a recording, its keys and close requests in place of
// the viewer's. The viewer's own keys are ignored except Escape, which ends the
// program, as closing the window does, and the control keys: Space pauses and
// resumes, Left and Right jump jumpFrames back and forward, Up and Down double and
// halve the speed (1/4x to 8x), Home goes back to the first frame. Each press
// counts, and a jump pressed while another is under way goes on from where that
// one lands; a jump forward into frames never played plays (and traces) them over
// as many periods as it takes, showing them as it goes, so the window never
// stalls. The caption names the frame shown. A recording that ends with its run's Escape ends the
// program there; one that ends without it (the run was stopped by a signal)
// holds its last frame until the viewer ends the program.
#include "hud/status_hud.h"
#include "platform/platform.h"
#include "platform/viewer_keys.h"
#include "replay/key_script.h"
#include "replay/trace_log.h"
#include "watch/recording_cursor.h"
#include "watch/watch_controls.h"

#include <cstdint>
#include <string>

class Playback {
public:
    static constexpr int64_t jumpFrames = 150;  // 5 seconds
    // The share of a period a jump forward may spend playing frames before it shows one.
    static constexpr uint32_t jumpWorkMs = 20;

    // `viewer` gives the window's events, Escape, the clock and the flip;
    // `controlKeys` the control keys pressed since it was last asked.
    Playback(const Platform& viewer, const KeyScript& recording, TraceLog* trace,
             ViewerKeys (*controlKeys)() = takeViewerKeys)
        : platform(viewer), takeKeys(controlKeys), cursor(recording, trace)
    {
    }

    // Plays the recording after start-up, until the viewer or the recording ends it.
    void run();

    // The same, one period at a time, for a caller that paces the periods itself
    // (the page's timer): begin() once after start-up, then period() every 33 ms
    // until it returns false, the playback having ended.
    void begin();
    bool period();
    // The recording has been played to its end: its Escape, or its last frame, which
    // is held until the viewer ends the playback or jumps back.
    bool atEnd() const { return cursor.atEnd(); }

    // The frame shown last.
    int64_t frame() const { return cursor.frame(); }
    const std::string& caption() const { return shownCaption; }
    const GameState& game() const { return cursor.game(); }
    // The matches won up to the frame shown.
    const SessionScore& score() const { return cursor.score(); }
    // A trace line could not be written; the playback ended there.
    bool traceFailed() const { return cursor.traceFailed(); }

private:
    // One period of 33 ms; true if it changed the frame on screen.
    bool runPeriod(const ViewerKeys& keys);
    // Plays towards the jump's frame for up to jumpWorkMs of the period.
    void continueJump();
    void showCaption();

    const Platform platform;
    ViewerKeys (*const takeKeys)();
    RecordingCursor cursor;
    WatchControls controls;
    int periodsShown = 0;    // periods the current frame has been on screen, below 1x
    bool moved = false;
    int64_t jumpTarget = 0;  // the frame a jump forward is on its way to, or 0
    std::string shownCaption;
};

// The whole program with --play after the choice of seed: start-up, then the
// playback in the live window, its status overlay (if any) showing the score of
// the frame shown; returns the exit status.
int playRecording(const Platform& viewer, const KeyScript& recording, TraceLog* trace, uint32_t seed,
                  StatusHud* hud = nullptr);
