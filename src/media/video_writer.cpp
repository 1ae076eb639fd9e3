#include "media/video_writer.h"

#include "media/yuv_conversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/types.h>

namespace {

constexpr int framesPerSecond = 30;
constexpr int ioBufferBytes = 1 << 16;

bool fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool endsWith(const std::string& text, const char* ending)
{
    const size_t length = std::strlen(ending);
    return text.size() > length && strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

// The container writes through the output file, which notes the first failure for its commit.
int writeBytes(void* opaque, uint8_t* bytes, int size)
{
    auto* out = static_cast<OutputFile*>(opaque);
    return out->write(bytes, static_cast<size_t>(size)) ? size : AVERROR(EIO);
}

// MP4 goes back to fill in sizes once the media data is written.
int64_t seekBytes(void* opaque, int64_t offset, int whence)
{
    auto* out = static_cast<OutputFile*>(opaque);
    std::FILE* file = out->stream();
    if (file == nullptr)
        return AVERROR(EBADF);
    if (whence == AVSEEK_SIZE) {
        const off_t here = ftello(file);
        if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
            return AVERROR(errno);
        const off_t size = ftello(file);
        if (size < 0 || fseeko(file, here, SEEK_SET) != 0)
            return AVERROR(errno);
        return size;
    }
    if (fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) {
        out->fail(std::strerror(errno));
        return AVERROR(errno);
    }
    return ftello(file);
}

// The encoder's settings, chosen by measuring a busy match for size, PSNR
// against the screen and time (the README gives the figures). The screen is
// hard-edged bands of one colour, saturated ones among them, and a sweep that
// repaints one-pixel lines 16 apart every frame, each a pixel on from the
// frame before. Chroma at full resolution (4:4:4): halved chroma smears a blue
// edge into black whatever the bit rate (4.7 dB less at the same CRF).
// For H.264, x264's veryfast preset tuned for fidelity: no psycho-visual or
// adaptive quantisation, which move bits away from hard edges; 4x4 transforms
// and partitions down to 4x4, which follow one-pixel lines where 8x8 blocks
// smear them; an uneven multi-hexagon search with sub-pixel refinement 7,
// which finds the sweep's one-pixel step; always three B-frames, as the sweep
// changes every frame alike; trellis quantisation and a lighter deblocking
// filter, which keeps edges sharp. Chroma a little coarser than luma (offset
// 3): finer chroma costs more bytes than the dB it brings back.
bool configure(AVCodecContext* encoder, VideoFormat format)
{
    void* options = encoder->priv_data;
    if (format == VideoFormat::mp4)
        return av_opt_set(options, "preset", "veryfast", 0) >= 0 && av_opt_set(options, "crf", "27.5", 0) >= 0 &&
               av_opt_set(options, "deblock", "-1:-1", 0) >= 0 &&
               av_opt_set(options, "x264-params",
                          "aq-mode=0:psy=0:8x8dct=0:partitions=all:me=umh:subme=7:b-adapt=0:ref=1:trellis=1:"
                          "chroma-qp-offset=3",
                          0) >= 0;
    // VP9 at its real-time speed, at the CRF that keeps the same 38 dB as the H.264.
    return av_opt_set(options, "deadline", "realtime", 0) >= 0 && av_opt_set(options, "cpu-used", "8", 0) >= 0 &&
           av_opt_set(options, "crf", "35", 0) >= 0 && av_opt_set(options, "row-mt", "1", 0) >= 0;
}

PixelBytes bytesOf(PixelLayout layout)
{
    if (layout == PixelLayout::bgrx)
        return PixelBytes{2, 1, 0, 4};
    return PixelBytes{0, 1, 2, 3};
}

}  // namespace

bool videoFormatOf(const std::string& path, VideoFormat& format)
{
    if (endsWith(path, ".mp4")) {
        format = VideoFormat::mp4;
        return true;
    }
    if (endsWith(path, ".webm")) {
        format = VideoFormat::webm;
        return true;
    }
    return false;
}

VideoWriter::~VideoWriter()
{
    release();
}

void VideoWriter::release()
{
    if (container != nullptr) {
        if (container->pb != nullptr) {
            av_freep(&container->pb->buffer);
            avio_context_free(&container->pb);
        }
        avformat_free_context(container);
        container = nullptr;
    }
    stream = nullptr;
    avcodec_free_context(&encoder);
    sws_freeContext(converter);
    converter = nullptr;
    av_frame_free(&frame);
    av_packet_free(&packet);
    output = nullptr;
    headerWritten = false;
}

bool VideoWriter::start(const VideoSettings& wanted, OutputFile& out, std::string& error)
{
    release();
    frameCount = 0;
    lastTick = -1;
    settings = wanted;
    const int scale = settings.scale;
    if ((scale != 1 && scale != 2 && scale != 4) || settings.width <= 0 || settings.height <= 0 ||
        settings.width % (2 * scale) != 0 || settings.height % (2 * scale) != 0)
        return fail(error, "video settings out of range");
    // FFmpeg's libraries must not print: failures are reported here, in one line.
    av_log_set_level(AV_LOG_QUIET);

    const bool mp4 = settings.format == VideoFormat::mp4;
    const char* codecName = mp4 ? "libx264" : "libvpx-vp9";
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (codec == nullptr)
        return fail(error, std::string("this FFmpeg has no ") + codecName + " encoder");
    encoder = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (encoder == nullptr || frame == nullptr || packet == nullptr)
        return fail(error, "out of memory for the video encoder");
    encoder->width = settings.width / scale;
    encoder->height = settings.height / scale;
    encoder->pix_fmt = AV_PIX_FMT_YUV444P;
    encoder->time_base = AVRational{1, framesPerSecond};
    encoder->framerate = AVRational{framesPerSecond, 1};
    encoder->gop_size = 10 * framesPerSecond;  // a key frame every 10 seconds, for seeking
    // More encoder threads than the 2 cores measured: the frames keep both cores busy while the next is drawn.
    encoder->thread_count = 4;
    // Full-range BT.601, said so in the stream: all 256 levels of each channel
    // keep more of the screen's hard edges than studio range's 220.
    encoder->color_range = AVCOL_RANGE_JPEG;
    encoder->colorspace = AVCOL_SPC_BT470BG;
    encoder->color_primaries = AVCOL_PRI_BT470BG;
    encoder->color_trc = AVCOL_TRC_IEC61966_2_1;
    if (!configure(encoder, settings.format))
        return fail(error, std::string("cannot set up the ") + codecName + " encoder");

    int status = avformat_alloc_output_context2(&container, nullptr, mp4 ? "mp4" : "webm", nullptr);
    if (status < 0 || container == nullptr)
        return fail(error, "cannot start the video container: " + avError(status));
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    status = avcodec_open2(encoder, codec, nullptr);
    if (status < 0)
        return fail(error, std::string("cannot start the ") + codecName + " encoder: " + avError(status));
    stream = avformat_new_stream(container, nullptr);
    if (stream == nullptr)
        return fail(error, "out of memory for the video stream");
    stream->time_base = encoder->time_base;
    status = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (status < 0)
        return fail(error, "cannot describe the video stream: " + avError(status));

    auto* buffer = static_cast<uint8_t*>(av_malloc(ioBufferBytes));
    if (buffer == nullptr)
        return fail(error, "out of memory for the video output");
    container->pb = avio_alloc_context(buffer, ioBufferBytes, 1, &out, nullptr, writeBytes, seekBytes);
    if (container->pb == nullptr) {
        av_free(buffer);
        return fail(error, "out of memory for the video output");
    }
    output = &out;

    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    status = av_frame_get_buffer(frame, 0);
    if (status < 0)
        return fail(error, "out of memory for a video frame");
    // WebM holds a cluster in memory until it is closed: a second at most.
    AVDictionary* muxerOptions = nullptr;
    if (!mp4)
        av_dict_set(&muxerOptions, "cluster_time_limit", "1000", 0);
    status = avformat_write_header(container, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (status < 0)
        return fail(error, "cannot write the video header: " + avError(status));
    headerWritten = true;
    return true;
}

bool VideoWriter::addFrame(const uint8_t* pixels, size_t stride, PixelLayout layout, int64_t tick, std::string& error)
{
    if (!headerWritten)
        return fail(error, "the video was not started");
    if (tick <= lastTick)
        return fail(error, "video frames out of order");
    int status = av_frame_make_writable(frame);
    if (status < 0)
        return fail(error, "out of memory for a video frame");
    if (settings.scale == 1) {
        // At full size only the colours change, converted here at a fraction of swscale's cost.
        YuvPlanes planes;
        for (int plane = 0; plane < 3; ++plane) {
            planes.rows[plane] = frame->data[plane];
            planes.strides[plane] = frame->linesize[plane];
        }
        convertToYuv444(pixels, stride, bytesOf(layout), settings.width, settings.height, planes);
    } else if (!shrink(pixels, stride, layout, error)) {
        return false;
    }
    frame->pts = tick;
    status = avcodec_send_frame(encoder, frame);
    if (status < 0)
        return fail(error, "encoding a video frame failed: " + avError(status));
    lastTick = tick;
    ++frameCount;
    return drain(false, error);
}

// Shrinking averages each block, as clips do.
bool VideoWriter::shrink(const uint8_t* pixels, size_t stride, PixelLayout layout, std::string& error)
{
    const AVPixelFormat source = layout == PixelLayout::bgrx ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_RGB24;
    // The full-range form of the encoder's format (deprecated as a format, still how swscale is told the range).
    converter = sws_getCachedContext(converter, settings.width, settings.height, source, encoder->width,
                                     encoder->height, AV_PIX_FMT_YUVJ444P, SWS_AREA, nullptr, nullptr, nullptr);
    if (converter == nullptr)
        return fail(error, "cannot convert the screen for the video");
    const uint8_t* const rows[1] = {pixels};
    const int strides[1] = {static_cast<int>(stride)};
    sws_scale(converter, rows, strides, 0, settings.height, frame->data, frame->linesize);
    return true;
}

// Moves every packet the encoder has ready into the container.
bool VideoWriter::drain(bool flushing, std::string& error)
{
    for (;;) {
        int status = avcodec_receive_packet(encoder, packet);
        if (status == AVERROR(EAGAIN) || (flushing && status == AVERROR_EOF))
            return true;
        if (status < 0)
            return fail(error, "encoding a video frame failed: " + avError(status));
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        status = av_interleaved_write_frame(container, packet);
        if (status < 0)
            return fail(error, "writing the video failed: " + avError(status));
    }
}

bool VideoWriter::finish(std::string& error)
{
    if (!headerWritten)
        return fail(error, "the video was not started");
    int status = avcodec_send_frame(encoder, nullptr);
    if (status < 0)
        return fail(error, "finishing the video failed: " + avError(status));
    if (!drain(true, error))
        return false;
    status = av_write_trailer(container);
    if (status < 0)
        return fail(error, "finishing the video failed: " + avError(status));
    avio_flush(container->pb);
    if (container->pb->error < 0)
        return fail(error, "writing the video failed: " + avError(container->pb->error));
    release();
    return true;
}
