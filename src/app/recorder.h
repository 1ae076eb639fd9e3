#pragma once
// --record: a platform around the live one that writes down, frame by frame,
// what the game read (the three keys and the close requests), as a recording
// that replays the run.
#include "app/recording_file.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>

class Recorder {
public:
    explicit Recorder(const Platform& wrapped) : inner(wrapped) {}

    // Opens the file without emptying it, so that the run's other checks come first
    // (file() tells which file it is); on failure sets error to one line.
    bool open(const std::string& path, std::string& error) { return recording.open(path, error); }
    // Empties the opened file and writes its first lines; on failure sets error to one line.
    bool start(uint32_t seed, std::string& error) { return recording.start(seed, error); }
    // open and start together.
    bool create(const std::string& path, uint32_t seed, std::string& error)
    {
        return open(path, error) && start(seed, error);
    }
    LogFile& file() { return recording.log(); }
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
