/*
 * Encodes a run's chosen frames as an animated WebP behind the callbacks of a FrameSink. Opening
 * checks the name, then creates the file and starts the encoder; each shown frame in the span is
 * added, and finishing closes the encoder and commits the file. Encoder failures during the run
 * collect in the shared output's failure text, which the commit reports.
 */
#include "replay_cli/clip_sink.h"

#include "core/geometry.h"
#include "io/cannot_write.h"
#include "io/quote.h"

#include <algorithm>
#include <cctype>

namespace {

bool endsWithWebp(const std::string& path)
{
    constexpr std::string_view ending = ".webp";
    // Compares from the end, ignoring the path's case, so "Run.WEBP" passes. The size test comes
    // first to keep the comparison inside the path, and it also refuses a bare ".webp".
    return path.size() > ending.size() &&
           std::equal(ending.rbegin(), ending.rend(), path.rbegin(),
                      [](char wanted, char got) { return wanted == std::tolower(static_cast<unsigned char>(got)); });
}

}  // namespace

FrameSink ClipSink::sink()
{
    // The callbacks keep this object's address, so it must stay in place for as long as the
    // FrameSink is used.
    return FrameSink{
        .context = this,
        .open = [](void* self, std::string& error) { return static_cast<ClipSink*>(self)->open(error); },
        .frameShown =
            [](void* self, const GameState&, uint64_t frame, bool) {
                static_cast<ClipSink*>(self)->frameShown(frame);
                // True even after an encoder failure, which waits in out.failure until finish.
                return true;
            },
        .finish = [](void* self, std::string& error) { return static_cast<ClipSink*>(self)->finish(error); },
    };
}

// The output file and the encoder before the run, so that a path that cannot be written is refused before any frame.
bool ClipSink::open(std::string& error)
{
    const std::string& path = out.span.path;
    // An animated WebP under another name would mislead whoever opens it.
    if (!endsWithWebp(path)) {
        error = "--clip takes a file name ending in .webp, not " + quoted(path);
        return false;
    }
    if (!out.file().open(path, error))
        return false;
    ClipSettings settings;
    settings.width = screenWidth;
    settings.height = screenHeight;
    settings.scale = out.span.scale;
    settings.quality = out.span.quality;
    settings.frameMs = static_cast<int>(out.span.every * framePeriodMs);
    if (!writer.start(settings, out.file(), error)) {
        out.file().discard();
        error = cannotWrite(quoted(path), error);
        return false;
    }
    return true;
}

void ClipSink::frameShown(uint64_t frame)
{
    if (out.takes(frame))
        writer.addFrame(out.screenRgb(), EncodedOutput::rgbStride(), out.failure);
}

bool ClipSink::finish(std::string& error)
{
    if (out.readyToFinish(writer.frames(), "clip"))
        writer.finish(out.failure);
    return out.commit(error);
}
