#pragma once
// The container of an encoded video, written by FFmpeg's muxers through an open
// output file: streams are added (each from its opened encoder), the header is
// written, the streams' packets are interleaved into the file as they come, and
// the trailer closes it. The video is one stream; a sound track would be another
// encoder's stream added beside it before the header, its packets written the same way.
//
// An MP4's index goes at the front, where a browser needs it to start playing
// before the whole file has arrived: once the media data is written the muxer
// reads it back and moves it on, through the same file, and a failed read fails
// the file as a failed write does.
#include "io/output_file.h"

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

class MediaContainer {
public:
    MediaContainer() = default;
    MediaContainer(const MediaContainer&) = delete;
    MediaContainer& operator=(const MediaContainer&) = delete;
    ~MediaContainer() { release(); }

    // Starts a container of FFmpeg's muxer `muxer` ("mp4", "webm", "rawvideo")
    // on an open output file, which must stay open until finish. On failure sets
    // error to one line.
    bool open(const char* muxer, OutputFile& out, std::string& error);
    // Whether encoders must give the container their global headers (set before opening them).
    bool wantsGlobalHeaders() const;
    // A stream described by an opened encoder, in the encoder's time base; before writeHeader.
    AVStream* addStream(const AVCodecContext* encoder, std::string& error);
    bool writeHeader(std::string& error);
    // One of the encoder's packets, its times in the encoder's time base, into its stream.
    bool write(AVPacket* packet, const AVCodecContext* encoder, AVStream* stream, std::string& error);
    // Writes the trailer (and, in an MP4, moves the index to the front); the caller commits the file.
    bool finish(std::string& error);
    void release();

private:
    AVFormatContext* container = nullptr;
    OutputFile* output = nullptr;
    bool headerWritten = false;
};
