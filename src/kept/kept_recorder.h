#pragma once
// Keeps the match being played: a platform around the game's input, like the
// recorder of --record, that writes its recording under a partial name in the
// kept matches' folder and, when the run ends, renames it into the list with
// the session's score and its length. Keeping never stops the game: a write
// that fails (a full disk) drops the partial file, says so in one line, and the
// game plays on.
#include "core/frame_input.h"
#include "match/game_state.h"
#include "platform/platform.h"
#include "replay/recording_file.h"

#include <cstdint>
#include <string>

class KeptRecorder {
public:
    KeptRecorder(const Platform& wrapped, std::string keptFolder) : inner(wrapped), folder(std::move(keptFolder)) {}

    // Makes the folder, clears partial files left by games that crashed, and starts the
    // recording with its seed and mode; false with error set to one line (nothing is kept then).
    bool start(uint32_t seed, const std::string& mode, std::string& error);
    Platform platform();
    // Ends the recording and puts it into the list, the oldest beyond the limit going;
    // false with error set to one line when it could not be kept (or failed on the way),
    // a line already said on standard error (a failed start is the caller's to say).
    bool finish(int32_t lastFrame, std::string& error);

    // Whether the match is still being kept (started, and nothing failed).
    bool keeping() const { return active; }
    // The kept recording, once finish has put it in the list.
    const std::string& keptPath() const { return kept; }

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    bool afterFlip(const GameState& game);
    void drop(const std::string& why);

    const std::string folder;
    std::string partialPath;
    std::string kept;
    RecordingFile recording;
    FrameInput thisFrame;
    bool active = false;
    std::string failure;  // the first failure, said once
    uint32_t wins[2] = {};
    MatchState lastState = MatchState::MatchOver;
};
