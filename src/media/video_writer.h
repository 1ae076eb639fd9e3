#pragma once
// A video of the screen, H.264 in MP4 or VP9 in WebM (or the raw frames), encoded
// with FFmpeg's libraries as the run goes and written to an open output file as
// each frame is encoded, so memory stays flat however long the video; with a
// sound track beside the picture if asked (AudioTrack), sample 0 at tick 0.
#include "io/output_file.h"
#include "media/audio_track.h"
#include "media/media_container.h"
#include "media/stream_encoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SwsContext;

// The container that a file name asks for; raw is the frames' RGB bytes back to back.
enum class VideoFormat { mp4, webm, raw };

// The container and codec that a file name asks for: ".mp4", ".webm" or ".rgb", in any case.
bool videoFormatOf(const std::string& path, VideoFormat& format);

// How colours are kept: `everywhere` as every player plays them (4:2:0, studio-range
// BT.709, each pixel doubled each way so that it keeps a chroma sample of its own),
// `exact` at full resolution and full range (4:4:4), which fewer players play.
enum class VideoColours { everywhere, exact };

// The name of each, as the command line takes it; false for any other.
bool videoColoursNamed(const std::string& name, VideoColours& colours);

// How the pixels handed in are laid out.
enum class PixelLayout {
    rgb,   // 3 bytes: red, green, blue
    bgrx,  // 4 bytes: blue, green, red, unused (a 32-bit 0x00RRGGBB word, little-endian)
};

struct VideoSettings {
    VideoFormat format = VideoFormat::mp4;
    int width = 0;  // of the frames handed in, in pixels
    int height = 0;
    int scale = 1;  // 1, 2 or 4: each side is divided by it; it must divide both into even sizes
    VideoColours colours = VideoColours::everywhere;
    bool sound = false;  // a sound track (AAC in an MP4, Opus in a WebM); the raw frames never have one
};

class VideoWriter {
public:
    VideoWriter() = default;
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;
    ~VideoWriter();

    // Starts the encoder and the container on an open output file, which must
    // stay open until finish. On failure sets error to one line.
    bool start(const VideoSettings& settings, OutputFile& out, std::string& error);
    // One frame at `tick`, in 30ths of a second from the first frame; ticks must rise.
    // settings.height rows, `stride` bytes from one row to the next.
    bool addFrame(const uint8_t* pixels, size_t stride, PixelLayout layout, int64_t tick, std::string& error);
    // The sound's next `frames` stereo frames at 48000 Hz (left, right, ...): 1600 a
    // tick. Ignored without a sound track.
    bool addSound(const int16_t* stereo, int frames, std::string& error);
    // Drains the encoders and closes the container; the caller commits the file.
    bool finish(std::string& error);

    int frames() const { return frameCount; }
    bool hasSound() const { return withSound; }
    // How long the picture lasts so far, in ticks: its last frame as long as the one before it.
    int64_t ticks() const { return lastTick < 0 ? 0 : lastTick + frameSpacing; }
    // The sound's stereo frames added so far.
    int64_t soundSamples() const { return sound.samples(); }

private:
    bool convert(const uint8_t* pixels, size_t stride, PixelLayout layout, std::string& error);
    void release();

    VideoSettings settings;
    MediaContainer container;
    StreamEncoder picture;
    AudioTrack sound;
    bool withSound = false;
    SwsContext* converter = nullptr;
    std::vector<uint8_t> shrunk;  // the screen divided by the scale, before its colours are converted
    bool started = false;
    int frameCount = 0;
    int64_t lastTick = -1;
    int64_t frameSpacing = 1;  // in ticks, between the last two frames
};
