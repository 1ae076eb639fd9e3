#pragma once
// A video of the screen, H.264 in MP4 or VP9 in WebM, encoded with FFmpeg's
// libraries as the run goes and written to an open output file as each frame
// is encoded, so memory stays flat however long the video.
#include "io/output_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

enum class VideoFormat { mp4, webm };

// The container and codec that a file name asks for: ".mp4" or ".webm", in any case.
bool videoFormatOf(const std::string& path, VideoFormat& format);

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
    // Drains the encoder and closes the container; the caller commits the file.
    bool finish(std::string& error);

    int frames() const { return frameCount; }

private:
    bool shrink(const uint8_t* pixels, size_t stride, PixelLayout layout, std::string& error);
    bool drain(bool flushing, std::string& error);
    void release();

    VideoSettings settings;
    OutputFile* output = nullptr;
    AVFormatContext* container = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    SwsContext* converter = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    int frameCount = 0;
    int64_t lastTick = -1;
};
