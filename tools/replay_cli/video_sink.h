#pragma once
// --video: the run's frames as a video, encoded as each frame is shown and streamed
// into the file.
#include "media/video_writer.h"
#include "replay/frame_sink.h"
#include "replay_cli/encoded_output.h"

#include <string>

class VideoSink {
public:
    VideoSink(const ClipOptions& span, const std::string& videoPath, int videoScale, VideoColours videoColours)
        : out(span), path(videoPath), scale(videoScale), colours(videoColours)
    {
    }

    FrameSink sink();

private:
    bool open(std::string& error);
    void frameShown(uint64_t frame);
    bool finish(std::string& error);

    EncodedOutput out;
    const std::string path;
    const int scale;
    const VideoColours colours;
    VideoWriter writer;
};
