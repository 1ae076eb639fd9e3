#pragma once
// One stream of a video as its writer drives it: FFmpeg's encoder of the stream,
// a frame to fill, and the stream it feeds in the container, each packet moved
// there as soon as the encoder has it.
#include "media/media_container.h"

#include <cstdint>
#include <string>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

class StreamEncoder {
public:
    StreamEncoder() = default;
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;
    ~StreamEncoder() { release(); }

    // Finds FFmpeg's encoder `name` and makes its parts for the caller to set up;
    // `what` ("video", "sound") names the stream in failures. On failure sets error to one line.
    bool allocate(const char* name, const char* what, std::string& error);
    // Opens the encoder as set up (with global headers if the container wants them)
    // and adds its stream to the container, before the container's header.
    bool open(MediaContainer& container, std::string& error);
    // Hands the encoder a frame (nullptr: the end) and moves every packet it has
    // ready into the container; a packet without a duration lasts fallbackDuration.
    bool send(const AVFrame* input, int64_t fallbackDuration, std::string& error);
    void release();

    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;

private:
    std::string name;
    std::string what;
    const AVCodec* codec = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;
    MediaContainer* container = nullptr;
};
