#pragma once
// --clip: the run's frames as an animated WebP, encoded as each frame is shown.
#include "media/clip_writer.h"
#include "replay/frame_sink.h"
#include "replay_cli/encoded_output.h"

#include <string>

class ClipSink {
public:
    explicit ClipSink(const ClipOptions& options) : out(options) {}

    FrameSink sink();

private:
    bool open(std::string& error);
    void frameShown(uint64_t frame);
    bool finish(std::string& error);

    EncodedOutput out;
    ClipWriter writer;
};
