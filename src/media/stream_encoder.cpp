/*
 * Runs one encoder through a fixed order of calls: allocate, the caller's own settings on the
 * context, open, then send for each frame and once with null. Packets the encoder holds back come
 * out of later sends, so only the null send empties it.
 */
#include "media/stream_encoder.h"

#include "media/media_failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

void StreamEncoder::release()
{
    // The free calls null their pointers, so a repeated release does nothing; the stream is the
    // container's and is only forgotten.
    avcodec_free_context(&encoder);
    av_frame_free(&frame);
    av_packet_free(&packet);
    codec = nullptr;
    stream = nullptr;
    container = nullptr;
}

bool StreamEncoder::allocate(const char* codecName, const char* streamName, std::string& error)
{
    release();
    name = codecName;
    what = streamName;
    codec = avcodec_find_encoder_by_name(codecName);
    if (codec == nullptr)
        return fail(error, "this FFmpeg has no " + name + " encoder");
    encoder = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    // Parts made before a failure stay until the next release.
    if (encoder == nullptr || frame == nullptr || packet == nullptr)
        return fail(error, "out of memory for the " + what + " encoder");
    return true;
}

bool StreamEncoder::open(MediaContainer& into, std::string& error)
{
    // The flag must precede avcodec_open2, which is when the encoder generates its headers.
    if (into.wantsGlobalHeaders())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int status = avcodec_open2(encoder, codec, nullptr);
    if (status < 0)
        return fail(error, "cannot start the " + name + " encoder: " + avError(status));
    stream = into.addStream(encoder, error);
    if (stream == nullptr)
        return false;
    container = &into;
    return true;
}

bool StreamEncoder::send(const AVFrame* input, int64_t fallbackDuration, std::string& error)
{
    const bool ending = input == nullptr;
    const int sent = avcodec_send_frame(encoder, input);
    if (sent < 0)
        return fail(error, (ending ? "finishing the " : "encoding the ") + what + " failed: " + avError(sent));
    for (;;) {
        const int status = avcodec_receive_packet(encoder, packet);
        // EAGAIN means it wants more input: one frame may yield no packet or several.
        if (status == AVERROR(EAGAIN) || (ending && status == AVERROR_EOF))
            return true;
        if (status < 0)
            return fail(error, "encoding the " + what + " failed: " + avError(status));
        // Frames at ticks 0 and 3 make the video's fallback 3.
        if (packet->duration == 0)
            packet->duration = fallbackDuration;
        if (!container->write(packet, encoder, stream, error))
            return false;
    }
}
