#pragma once
// --png: the run's last frame as a PNG, written after the run to a temporary file
// beside the target and renamed over it only once complete.
#include "replay/frame_sink.h"

#include <string>

class PictureSink {
public:
    explicit PictureSink(const std::string& picturePath) : path(picturePath) {}

    FrameSink sink();

private:
    const std::string path;
};
