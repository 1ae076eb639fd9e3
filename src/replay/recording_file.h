#pragma once
// A recording as it is written: its first lines, an entry for every frame in
// which the keys the game used changed or the window was closed, and its last
// frame. Each line goes to the file whole.
#include "core/frame_input.h"
#include "io/log_file.h"

#include <cstdint>
#include <string>

class RecordingFile {
public:
    // Opens the file without emptying it; on failure sets error to one line.
    bool open(const std::string& path, std::string& error) { return file.open(path, error); }
    // Empties the opened file and writes its first lines; on failure sets error to one line.
    bool start(uint32_t seed, std::string& error);
    LogFile& log() { return file; }
    // The input the game was handed in this frame; false once a write has failed.
    bool addFrame(int32_t frame, const FrameInput& input);
    // Writes the last line, the run's last frame, and closes the file; false if anything failed.
    bool finish(int32_t lastFrame);
    const std::string& error() const { return file.error(); }

private:
    LogFile file;
    FrameInput recorded;  // the keys as the recording holds them
};
