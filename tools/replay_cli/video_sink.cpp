#include "replay_cli/video_sink.h"

#include "core/geometry.h"
#include "io/quote.h"
#include "platform/video.h"

#include <bit>

FrameSink VideoSink::sink()
{
    return FrameSink{
        .context = this,
        .open = [](void* self, std::string& error) { return static_cast<VideoSink*>(self)->open(error); },
        .frameShown =
            [](void* self, const GameState&, uint64_t frame, bool) {
                static_cast<VideoSink*>(self)->frameShown(frame);
                return true;
            },
        .finish = [](void* self, std::string& error) { return static_cast<VideoSink*>(self)->finish(error); },
    };
}

// The output file and the encoder before the run, so that a path that cannot be written is refused before any frame.
bool VideoSink::open(std::string& error)
{
    VideoSettings settings;
    if (!videoFormatOf(path, settings.format)) {
        error = "--video takes a file name ending in .mp4, .webm or .rgb, not " + quoted(path);
        return false;
    }
    if (!out.file().open(path, error))
        return false;
    settings.width = screenWidth;
    settings.height = screenHeight;
    settings.scale = scale;
    settings.colours = colours;
    if (!writer.start(settings, out.file(), error)) {
        out.file().discard();
        error = "cannot write " + quoted(path) + ": " + error;
        return false;
    }
    return true;
}

void VideoSink::frameShown(uint64_t frame)
{
    if (!out.takes(frame))
        return;
    const auto tick = static_cast<int64_t>(frame - out.span.from);
    // A 32-bit 0x00RRGGBB screen on a little-endian machine is read where it lies.
    const bool bgrx = std::endian::native == std::endian::little && mapColour(0x12, 0x34, 0x56) == 0x123456u &&
                      mapColour(0xff, 0xff, 0xff) == 0xffffffu;
    if (bgrx)
        writer.addFrame(screenRows.pixels, static_cast<size_t>(screenRows.pitch), PixelLayout::bgrx, tick, out.failure);
    else
        writer.addFrame(out.screenRgb(), EncodedOutput::rgbStride(), PixelLayout::rgb, tick, out.failure);
}

bool VideoSink::finish(std::string& error)
{
    if (out.readyToFinish(writer.frames(), "video"))
        writer.finish(out.failure);
    return out.commit(error);
}
