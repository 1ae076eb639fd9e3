#include "media/video_writer.h"

#include "media/media_failure.h"
#include "media/yuv_conversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <strings.h>

namespace {

constexpr int framesPerSecond = 30;
constexpr int everywhereThreads = 12, exactThreads = 4;

bool endsWith(const std::string& text, const char* ending)
{
    const size_t length = std::strlen(ending);
    return text.size() > length && strcasecmp(text.c_str() + text.size() - length, ending) == 0;
}

bool setOptions(void* options, std::initializer_list<std::pair<const char*, const char*>> values)
{
    for (const auto& [name, value] : values) {
        if (av_opt_set(options, name, value, 0) < 0)
            return false;
    }
    return true;
}

// The exact colours' settings, chosen by measuring a busy match for size, PSNR
// against the screen and time (the replay tool's page gives the figures). The
// screen is hard-edged bands of one colour, saturated ones among them, and a
// sweep that repaints one-pixel lines 16 apart every frame, each a pixel on from
// the frame before.
// For H.264, x264's veryfast preset tuned for fidelity: no psycho-visual or
// adaptive quantisation, which move bits away from hard edges; 4x4 transforms
// and partitions down to 4x4, which follow one-pixel lines where 8x8 blocks
// smear them; an uneven multi-hexagon search with sub-pixel refinement 7,
// which finds the sweep's one-pixel step; always three B-frames, as the sweep
// changes every frame alike; trellis quantisation and a lighter deblocking
// filter, which keeps edges sharp. Chroma a little coarser than luma (offset
// 3): finer chroma costs more bytes than the dB it brings back.
// VP9 at its real-time speed, at the CRF that keeps the same 38 dB as the H.264.
bool configureExact(void* options, VideoFormat format)
{
    if (format == VideoFormat::mp4)
        return setOptions(options, {{"preset", "veryfast"},
                                    {"crf", "27.5"},
                                    {"deblock", "-1:-1"},
                                    {"x264-params",
                                     "aq-mode=0:psy=0:8x8dct=0:partitions=all:me=umh:subme=7:b-adapt=0:ref=1:"
                                     "trellis=1:chroma-qp-offset=3"}});
    return setOptions(options, {{"deadline", "realtime"}, {"cpu-used", "8"}, {"crf", "35"}, {"row-mt", "1"}});
}

// The settings that play everywhere, chosen the same way. Each of the screen's
// pixels is a 2x2 block of the video, so it keeps a chroma sample of its own and
// one-pixel coloured lines stay sharp, where 4:2:0 at the screen's own size
// smears them (3 dB less at the worst frame, at the same size of file).
// For H.264, x264's veryfast preset in the High profile, without adaptive
// quantisation, which moves bits from the hard-edged bands into the flat ones,
// and without the deblocking filter, which blurs the blocks' hard edges; both
// save bytes here at no cost in time. VP9 at its real-time speed, one step
// slower than the fastest, which brings it near the H.264 in size.
bool configureEverywhere(void* options, VideoFormat format)
{
    if (format == VideoFormat::mp4)
        return setOptions(
            options,
            {{"preset", "veryfast"}, {"profile", "high"}, {"crf", "34.5"}, {"x264-params", "aq-mode=0:no-deblock=1"}});
    return setOptions(options, {{"deadline", "realtime"}, {"cpu-used", "5"}, {"crf", "50"}, {"row-mt", "1"}});
}

// How a video's pixels are laid out and what its stream says of their colours.
struct ColourForm {
    AVPixelFormat pixels;
    AVColorRange range;
    AVColorSpace matrix;
    AVColorPrimaries primaries;
    AVColorTransferCharacteristic transfer;
    AVChromaLocation chromaSite;
};

// Full-range BT.601, said so in the stream: all 256 levels of each channel keep
// more of the screen's hard edges than studio range's 220.
constexpr ColourForm exactForm{AV_PIX_FMT_YUV444P, AVCOL_RANGE_JPEG,       AVCOL_SPC_BT470BG,
                               AVCOL_PRI_BT470BG,  AVCOL_TRC_IEC61966_2_1, AVCHROMA_LOC_UNSPECIFIED};
// What players take without asking: 4:2:0 in studio range, tagged BT.709, each
// chroma sample at the centre of its 2x2 block (one pixel of the screen).
constexpr ColourForm everywhereForm{AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709,
                                    AVCOL_PRI_BT709,    AVCOL_TRC_BT709,  AVCHROMA_LOC_CENTER};

PixelBytes bytesOf(PixelLayout layout)
{
    if (layout == PixelLayout::bgrx)
        return PixelBytes{2, 1, 0, 4};
    return PixelBytes{0, 1, 2, 3};
}

// The screen divided by the scale, each pixel the average of its block, in `target`'s form.
bool resize(SwsContext*& converter, const VideoSettings& settings, const uint8_t* pixels, size_t stride,
            PixelLayout layout, AVPixelFormat target, uint8_t* const* rows, const int* strides, std::string& error)
{
    const AVPixelFormat source = layout == PixelLayout::bgrx ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_RGB24;
    const int width = settings.width / settings.scale, height = settings.height / settings.scale;
    converter = sws_getCachedContext(converter, settings.width, settings.height, source, width, height, target,
                                     SWS_AREA, nullptr, nullptr, nullptr);
    if (converter == nullptr)
        return fail(error, "cannot convert the screen for the video");
    const uint8_t* const sourceRows[1] = {pixels};
    const int sourceStrides[1] = {static_cast<int>(stride)};
    sws_scale(converter, sourceRows, sourceStrides, 0, settings.height, rows, strides);
    return true;
}

}  // namespace

bool videoFormatOf(const std::string& path, VideoFormat& format)
{
    const std::pair<const char*, VideoFormat> endings[] = {
        {".mp4", VideoFormat::mp4}, {".webm", VideoFormat::webm}, {".rgb", VideoFormat::raw}};
    for (const auto& [ending, named] : endings) {
        if (endsWith(path, ending)) {
            format = named;
            return true;
        }
    }
    return false;
}

bool videoColoursNamed(const std::string& name, VideoColours& colours)
{
    if (name == "everywhere")
        colours = VideoColours::everywhere;
    else if (name == "exact")
        colours = VideoColours::exact;
    else
        return false;
    return true;
}

VideoWriter::~VideoWriter()
{
    release();
}

void VideoWriter::release()
{
    sound.release();
    withSound = false;
    picture.release();
    container.release();
    sws_freeContext(converter);
    converter = nullptr;
    started = false;
}

bool VideoWriter::start(const VideoSettings& wanted, OutputFile& out, std::string& error)
{
    release();
    frameCount = 0;
    lastTick = -1;
    frameSpacing = 1;
    settings = wanted;
    const int scale = settings.scale;
    if ((scale != 1 && scale != 2 && scale != 4) || settings.width <= 0 || settings.height <= 0 ||
        settings.width % (2 * scale) != 0 || settings.height % (2 * scale) != 0)
        return fail(error, "video settings out of range");
    // FFmpeg's libraries must not print: failures are reported here, in one line.
    av_log_set_level(AV_LOG_QUIET);

    const bool raw = settings.format == VideoFormat::raw;
    const bool exact = settings.colours == VideoColours::exact;
    // Every pixel a 2x2 block, in the colours that play everywhere.
    const bool doubled = !raw && !exact;
    const char* codecName = raw ? "rawvideo" : settings.format == VideoFormat::mp4 ? "libx264" : "libvpx-vp9";
    if (!picture.allocate(codecName, "video", error))
        return false;
    AVCodecContext* const encoder = picture.encoder;
    const int growth = doubled ? 2 : 1;
    encoder->width = settings.width / scale * growth;
    encoder->height = settings.height / scale * growth;
    encoder->time_base = AVRational{1, framesPerSecond};
    encoder->framerate = AVRational{framesPerSecond, 1};
    encoder->gop_size = 10 * framesPerSecond;  // a key frame every 10 seconds, for seeking
    // A fixed count of threads keeps the file the same from one machine to the next: as
    // many as x264 takes by itself on 8 cores, so that a machine with many keeps them busy,
    // while on 2 the frames keep both cores busy as the next is drawn (the exact colours
    // keep the 4 they were measured with).
    encoder->thread_count = raw ? 1 : exact ? exactThreads : everywhereThreads;
    if (raw) {
        encoder->pix_fmt = AV_PIX_FMT_RGB24;
    } else {
        const ColourForm& form = exact ? exactForm : everywhereForm;
        encoder->pix_fmt = form.pixels;
        encoder->color_range = form.range;
        encoder->colorspace = form.matrix;
        encoder->color_primaries = form.primaries;
        encoder->color_trc = form.transfer;
        encoder->chroma_sample_location = form.chromaSite;
        if (!(exact ? configureExact : configureEverywhere)(encoder->priv_data, settings.format))
            return fail(error, std::string("cannot set up the ") + codecName + " encoder");
    }

    const char* muxer = raw ? "rawvideo" : settings.format == VideoFormat::mp4 ? "mp4" : "webm";
    if (!container.open(muxer, out, error) || !picture.open(container, error))
        return false;
    withSound = settings.sound && !raw;
    if (withSound &&
        !sound.start(settings.format == VideoFormat::mp4 ? AudioCodec::aac : AudioCodec::opus, container, error))
        return false;

    AVFrame* const frame = picture.frame;
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    if (av_frame_get_buffer(frame, 0) < 0)
        return fail(error, "out of memory for a video frame");
    if (!container.writeHeader(error))
        return false;
    started = true;
    return true;
}

bool VideoWriter::addFrame(const uint8_t* pixels, size_t stride, PixelLayout layout, int64_t tick, std::string& error)
{
    if (!started)
        return fail(error, "the video was not started");
    if (tick <= lastTick)
        return fail(error, "video frames out of order");
    AVFrame* const frame = picture.frame;
    if (av_frame_make_writable(frame) < 0)
        return fail(error, "out of memory for a video frame");
    if (!convert(pixels, stride, layout, error))
        return false;
    frame->pts = tick;
    if (lastTick >= 0)
        frameSpacing = tick - lastTick;
    lastTick = tick;
    ++frameCount;
    // Each frame lasts until the next; the last as long as the one before it. Without
    // a duration the last frame would last no time, and a video of one frame would show nothing.
    return picture.send(frame, frameSpacing, error);
}

bool VideoWriter::addSound(const int16_t* stereo, int frames, std::string& error)
{
    if (!started)
        return fail(error, "the video was not started");
    return !withSound || sound.add(stereo, frames, error);
}

// At full size only the colours change, converted here at a fraction of swscale's
// cost; shrinking averages each block, as clips do.
bool VideoWriter::convert(const uint8_t* pixels, size_t stride, PixelLayout layout, std::string& error)
{
    const AVFrame* const frame = picture.frame;
    const AVCodecContext* const encoder = picture.encoder;
    YuvPlanes planes;
    for (int plane = 0; plane < 3; ++plane) {
        planes.rows[plane] = frame->data[plane];
        planes.strides[plane] = frame->linesize[plane];
    }
    const int width = settings.width / settings.scale, height = settings.height / settings.scale;
    if (encoder->pix_fmt == AV_PIX_FMT_RGB24)
        return resize(converter, settings, pixels, stride, layout, AV_PIX_FMT_RGB24, frame->data, frame->linesize,
                      error);
    if (encoder->pix_fmt == AV_PIX_FMT_YUV444P) {
        if (settings.scale == 1) {
            convertToYuv444(pixels, stride, bytesOf(layout), width, height, planes);
            return true;
        }
        // The full-range form of the format (deprecated as a format, still how swscale is told the range).
        return resize(converter, settings, pixels, stride, layout, AV_PIX_FMT_YUVJ444P, frame->data, frame->linesize,
                      error);
    }
    if (settings.scale == 1) {
        convertToDoubledYuv420(pixels, stride, bytesOf(layout), width, height, planes);
        return true;
    }
    shrunk.resize(static_cast<size_t>(width) * height * 3);
    uint8_t* const rows[1] = {shrunk.data()};
    const int strides[1] = {width * 3};
    if (!resize(converter, settings, pixels, stride, layout, AV_PIX_FMT_RGB24, rows, strides, error))
        return false;
    convertToDoubledYuv420(shrunk.data(), static_cast<size_t>(width) * 3, PixelBytes{}, width, height, planes);
    return true;
}

bool VideoWriter::finish(std::string& error)
{
    if (!started)
        return fail(error, "the video was not started");
    if (!picture.send(nullptr, frameSpacing, error) || (withSound && !sound.finish(error)) || !container.finish(error))
        return false;
    release();
    return true;
}
