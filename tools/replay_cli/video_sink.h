#pragma once
// --video: the run's frames as a video, encoded as each frame is shown and streamed
// into the file, with the run's sound as its sound track unless left out.
#include "media/video_writer.h"
#include "replay/frame_sink.h"
#include "replay_cli/command_line.h"
#include "replay_cli/encoded_output.h"
#include "sound/offline_sound.h"

#include <array>
#include <optional>
#include <string>

class VideoSink {
public:
    explicit VideoSink(const ReplayOptions& options)
        : out(options.clip),
          path(options.videoPath),
          scale(options.videoScale),
          colours(options.videoColours),
          sound(options.videoSound)
    {
    }

    FrameSink sink();

private:
    bool open(std::string& error);
    void frameShown(const GameState& game, uint64_t frame);
    void hear(const GameState& game, uint64_t frame);
    bool finish(std::string& error);

    EncodedOutput out;
    const std::string path;
    const int scale;
    const VideoColours colours;
    const bool sound;
    VideoWriter writer;
    std::optional<OfflineSound> mix;  // made once the video is known to have a sound track
    std::array<int16_t, 2 * OfflineSound::samplesPerFrame> block{};
};
