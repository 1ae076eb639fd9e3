#pragma once
// The file of one kept match: a recording written under this process's partial
// name in the kept matches' folder, with its mode, and at its end the session's
// score and its last frame, then renamed into the list. Whoever plays the match
// hands it each frame's input: the game's recorder around the keyboard, or the
// game over the network with its confirmed frames. A write that fails (a full
// disk) drops the partial file and says so in one line; the match plays on.
#include "core/frame_input.h"
#include "match/game_state.h"
#include "replay/recording_file.h"

#include <cstdint>
#include <string>

class KeptFile {
public:
    explicit KeptFile(std::string keptFolder) : folder(std::move(keptFolder)) {}
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // Makes the folder, clears partial files left by games that crashed, and starts the
    // recording with its seed and mode; false with error set to one line (nothing is kept then).
    bool start(uint32_t seed, const std::string& mode, std::string& error);
    // The input the game was handed in this frame, and the state and winner the frame left
    // (a match counts for the score in the frame its state becomes Winner).
    void addFrame(int32_t frame, const FrameInput& input, MatchState state, int winnerIndex);
    // Ends the recording and puts it into the list, the oldest beyond the limit going;
    // false with error set to the one line it said when the match could not be kept
    // (or "the match was not kept", unsaid, when it was not being kept).
    bool finish(int32_t lastFrame, std::string& error);
    // Keeps nothing of a match that was started (one with no frame worth keeping).
    void discard();

    // Whether the match is still being kept (started, and nothing failed).
    bool keeping() const { return active; }
    // The kept recording, once finish has put it in the list.
    const std::string& keptPath() const { return kept; }

private:
    void drop(const std::string& why);

    const std::string folder;
    std::string partialPath;
    std::string kept;
    RecordingFile recording;
    bool active = false;
    std::string failure;  // the first failure, said once
    uint32_t wins[2] = {};
    MatchState lastState = MatchState::MatchOver;
};
