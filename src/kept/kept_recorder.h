#pragma once
// Keeps the match being played: a platform around the game's input, like the
// recorder of --record, that hands every frame's input to the match's kept file
// (kept_file.h), which the run's end renames into the list with the session's
// score and its length. Keeping never stops the game.
#include "core/frame_input.h"
#include "kept/kept_file.h"
#include "match/game_state.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>

class KeptRecorder {
public:
    KeptRecorder(const Platform& wrapped, std::string keptFolder) : inner(wrapped), file(std::move(keptFolder)) {}

    // Starts keeping (see KeptFile::start); false with error set to one line (nothing is kept then).
    bool start(uint32_t seed, const std::string& mode, std::string& error) { return file.start(seed, mode, error); }
    Platform platform();
    // Ends the recording and puts it into the list; false with error set to one line when it could not be kept.
    bool finish(int32_t lastFrame, std::string& error) { return file.finish(lastFrame, error); }

    // Whether the match is still being kept (started, and nothing failed).
    bool keeping() const { return file.keeping(); }
    // The kept recording, once finish has put it in the list.
    const std::string& keptPath() const { return file.keptPath(); }

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    bool afterFlip(const GameState& game);

    KeptFile file;
    FrameInput thisFrame;
};
