#pragma once
// The game of a recording, at any frame of it: it plays forward frame by frame
// with the recording's input, and seeks to any frame already played or yet to
// come, landing on exactly the game, screen included, that a straight run to that
// frame gives. Nothing here shows or paces a frame.
#include "hud/session_score.h"
#include "match/game_state.h"
#include "replay/key_script.h"
#include "replay/script_input.h"
#include "replay/trace_log.h"
#include "watch/snapshot_shelf.h"

#include <cstdint>

class RecordingCursor {
public:
    // With a trace, every frame is written the first time it is played, so the
    // trace is the run's own from frame 1 on, however the viewer jumps about.
    RecordingCursor(const KeyScript& recording, TraceLog* trace) : script(recording), input(recording), log(trace) {}

    // Call once after start-up: the game at frame 0, before its first match.
    void begin();

    // Plays the next frame, unless at the end.
    void stepForward();
    // Lands on `frame` (at least 1), or on the end if it comes first.
    void seekTo(int64_t frame);

    // Frames played since the start: frameCounter, without its wrap.
    int64_t frame() const { return played; }
    const GameState& game() const { return state; }
    // The matches won up to this frame, as a straight run to it counts them.
    const SessionScore& score() const { return wins; }
    // The recording's run ended here: its Escape, or its last frame.
    bool atEnd() const;
    // The recording's Escape was played: nothing more to show.
    bool exited() const { return state.state == MatchState::Exit; }
    // A trace line could not be written (the trace says why).
    bool traceFailed() const { return !traceWritten; }

private:
    const KeyScript& script;
    const ScriptInput input;
    TraceLog* const log;
    GameState state;
    SessionScore wins;
    SnapshotShelf shelf;
    int64_t played = 0;
    int64_t traced = 0;  // frames written to the trace
    bool traceWritten = true;
};
