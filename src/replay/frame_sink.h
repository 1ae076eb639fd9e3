#pragma once
// Where the frames of a replayed run go: the trace, a picture, a clip, a video.
// Each output is one sink, a table of hooks that each receive the sink's own
// object: opened before the run, so that a path that cannot be written is refused
// before any frame; shown every frame after its flip, with the screen as shown;
// finished after the run. A new output format is one writer and one sink.
#include "match/game_state.h"

#include <cstdint>
#include <string>

struct FrameSink {
    void* context;
    // Creates the output; false with error set to one line when it cannot be written.
    bool (*open)(void* context, std::string& error);
    // After each frame's flip: frame counts the run's frames from 1, last says it is the
    // run's last. False stops the run at once (the output failed; finish says why).
    bool (*frameShown)(void* context, const GameState& game, uint64_t frame, bool last);
    // After the run: completes the output (a file written whole is renamed into place);
    // false with error set to one line when anything about it failed.
    bool (*finish)(void* context, std::string& error);
};
