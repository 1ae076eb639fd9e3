#pragma once
// The frames of a run that go into a clip, taken from the screen as each
// frame is shown and fed to the encoder at once.
#include "io/output_file.h"
#include "media/clip_writer.h"
#include "replay_cli/command_line.h"

#include <cstdint>
#include <string>
#include <vector>

class ClipRecorder {
public:
    // Creates the output file and starts the encoder before the run, so that
    // a path that cannot be written is refused before any frame.
    bool open(const ClipOptions& options, std::string& error);
    bool active() const { return output.stream() != nullptr; }
    // After each frame's flip, with the screen as shown; frames count from 1.
    void frameShown(uint64_t frame);
    // Writes the clip and renames it into place; on failure removes it and sets error.
    bool finish(std::string& error);

private:
    ClipOptions options;
    OutputFile output;
    ClipWriter writer;
    std::vector<uint8_t> rgb;  // one frame, reused
    std::string failure;       // the first failure of the encoder during the run
};
