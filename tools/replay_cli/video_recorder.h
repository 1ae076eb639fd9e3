#pragma once
// The frames of a run that go into a video, taken from the screen as each
// frame is shown and encoded at once, straight into the output file.
#include "io/output_file.h"
#include "media/video_writer.h"
#include "replay_cli/command_line.h"

#include <cstdint>
#include <string>
#include <vector>

class VideoRecorder {
public:
    // Creates the output file and starts the encoder before the run, so that
    // a path that cannot be written is refused before any frame.
    bool open(const ReplayOptions& options, std::string& error);
    bool active() const { return output.stream() != nullptr; }
    // After each frame's flip, with the screen as shown; frames count from 1.
    void frameShown(uint64_t frame);
    // Finishes the video and renames it into place; on failure removes it and sets error.
    bool finish(std::string& error);

private:
    ClipOptions span;  // the frames taken, shared with the clip
    std::string path;
    OutputFile output;
    VideoWriter writer;
    std::vector<uint8_t> rgb;  // one frame, reused, when the screen's own pixels cannot feed the encoder
    std::string failure;       // the first failure of the encoder during the run
};
