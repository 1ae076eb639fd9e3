#include "replay_cli/video_sink.h"

#include "core/frame_counter.h"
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
            [](void* self, const GameState& game, uint64_t frame, bool) {
                static_cast<VideoSink*>(self)->frameShown(game, frame);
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
    settings.sound = sound;
    if (!writer.start(settings, out.file(), error)) {
        out.file().discard();
        error = "cannot write " + quoted(path) + ": " + error;
        return false;
    }
    if (writer.hasSound())
        mix.emplace();
    return true;
}

void VideoSink::frameShown(const GameState& game, uint64_t frame)
{
    if (mix)
        hear(game, frame);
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

// Every frame of the run is heard, those before the span too, so that a sound begun
// before its first frame plays on into it; the sound of the span's frames, all of
// them whatever --clip-every takes, goes into the track, frame N's from sample 1600 (N - first).
void VideoSink::hear(const GameState& game, uint64_t frame)
{
    mix->renderFrame(game, frameCounter, block.data());
    if (out.failure.empty() && frame >= out.span.from && frame <= out.span.to)
        writer.addSound(block.data(), OfflineSound::samplesPerFrame, out.failure);
}

bool VideoSink::finish(std::string& error)
{
    const bool ready = out.readyToFinish(writer.frames(), "video");
    // The sound lasts as long as the picture, whose last frame may outlast the run (--clip-every): the sounds
    // still playing fade out over it.
    while (ready && mix && out.failure.empty() &&
           writer.soundSamples() < writer.ticks() * OfflineSound::samplesPerFrame) {
        mix->render(block.data(), OfflineSound::samplesPerFrame);
        writer.addSound(block.data(), OfflineSound::samplesPerFrame, out.failure);
    }
    if (ready && out.failure.empty())
        writer.finish(out.failure);
    return out.commit(error);
}
