#pragma once
// --record: a platform around the live one that writes down, frame by frame,
// what the game read (the three keys and the close requests), as a recording
// that replays the run.
#include "platform/platform.h"
#include "replay/recording_file.h"

#include <cstdint>
#include <string>

class Recorder {
public:
    explicit Recorder(const Platform& wrapped) : inner(wrapped) {}

    // Creates the file and writes its first lines; on failure sets error to one line.
    // (A run that checks its files first opens file() through RunOutputs instead.)
    bool create(const std::string& path, uint32_t seed, std::string& error)
    {
        return recording.open(path, error) && recording.start(seed, error);
    }
    RecordingFile& file() { return recording; }
    Platform platform();
    // Writes the last line, the run's last frame, and closes the file; false if
    // anything failed since create, error() then says what.
    bool finish(int32_t lastFrame) { return recording.finish(lastFrame); }
    const std::string& error() const { return recording.error(); }

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    // Writes the frame's entry if anything changed; false ends the run (a failed
    // write, or a caught SIGINT or SIGTERM).
    bool afterFlip(const GameState& game);

    RecordingFile recording;
    FrameInput thisFrame;  // what the game was handed in this frame
};
