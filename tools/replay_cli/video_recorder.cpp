/*
 * Encodes a span of a run's shown frames into a video file while the run goes on. The file is
 * opened before the encoder that writes to it, and the encoder is finished before the file is
 * committed. An encoder error during the run is kept in failure, which stops further frames and is
 * handed to the output at the end.
 */
#include "replay_cli/video_recorder.h"

#include "io/quote.h"
#include "platform/video.h"

#include <bit>

bool VideoRecorder::open(const ReplayOptions& options, std::string& error)
{
    span = options.clip;
    path = options.videoPath;
    VideoSettings settings;
    if (!videoFormatOf(path, settings.format)) {
        error = "--video takes a file name ending in .mp4 or .webm, not " + quoted(path);
        return false;
    }
    if (!output.open(path, error))
        return false;
    settings.width = screenWidth;
    settings.height = screenHeight;
    settings.scale = options.videoScale;
    if (!writer.start(settings, output, error)) {
        // The file is already open by now, so it has to be discarded when the encoder does not
        // start.
        output.discard();
        error = "cannot write " + quoted(path) + ": " + error;
        return false;
    }
    return true;
}

void VideoRecorder::frameShown(uint64_t frame)
{
    if (!active() || !failure.empty() || !span.takes(frame))
        return;
    // Ticks count from the start of the span: with from at 100, frame 103 gets tick 3.
    const auto tick = static_cast<int64_t>(frame - span.from);
    // A 32-bit 0x00RRGGBB screen on a little-endian machine is read where it lies.
    const bool bgrx = std::endian::native == std::endian::little && mapColour(0x12, 0x34, 0x56) == 0x123456u &&
                      mapColour(0xff, 0xff, 0xff) == 0xffffffu;
    if (bgrx) {
        writer.addFrame(screenRows.pixels, static_cast<size_t>(screenRows.pitch), PixelLayout::bgrx, tick, failure);
        return;
    }
    // Rows are packed at three bytes a pixel, so at a width of 320 row 2 would start at byte 1920.
    const size_t stride = static_cast<size_t>(screenWidth) * 3;
    rgb.resize(stride * screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        readScreenRow(y, rgb.data() + static_cast<size_t>(y) * stride);
    writer.addFrame(rgb.data(), stride, PixelLayout::rgb, tick, failure);
}

bool VideoRecorder::finish(std::string& error)
{
    if (failure.empty() && writer.frames() == 0)
        failure = "no frame of the run falls in the video";
    if (failure.empty())
        writer.finish(failure);
    // A failed write of the container's own is the first failure, and the one reported.
    if (!failure.empty())
        output.fail(failure);
    return output.commit(error);
}
