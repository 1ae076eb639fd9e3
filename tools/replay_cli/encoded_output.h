#pragma once
// What a clip and a video share: the frames of their span taken from the screen as
// it is shown, an output file written whole (renamed into place only once complete),
// and the encoder's first failure, reported when the run is over.
#include "io/output_file.h"
#include "replay_cli/command_line.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class EncodedOutput {
public:
    explicit EncodedOutput(const ClipOptions& frames) : span(frames) {}

    OutputFile& file() { return output; }
    // Whether the frame (counted from 1) goes in: one of the span's, and nothing has failed.
    bool takes(uint64_t frame) const { return failure.empty() && span.takes(frame); }
    // The screen's red, green and blue bytes, row after row, read into a buffer kept for every frame.
    const uint8_t* screenRgb();
    static size_t rgbStride();

    // Before the encoder's own finish: a run none of whose frames fell in the span has failed.
    bool readyToFinish(int framesEncoded, const std::string& what);
    // Renames the file into place, or removes it after any failure (the encoder's first);
    // error then says why.
    bool commit(std::string& error);

    const ClipOptions span;
    std::string failure;  // the encoder's first failure during the run

private:
    OutputFile output;
    std::vector<uint8_t> rgb;
};
