/*
 * Takes chosen frames of a run from the screen, encodes them and writes them to an output file.
 * After a successful open, frameShown reads the screen into one reused buffer and hands it to the
 * encoder. The first encoder failure stops further frames and is reported by finish, which also
 * settles the file.
 */
#include "replay_cli/clip_recorder.h"

#include "io/cannot_write.h"
#include "io/quote.h"
#include "platform/video.h"

bool ClipRecorder::open(const ClipOptions& wanted, std::string& error)
{
    options = wanted;
    if (!output.open(options.path, error))
        return false;
    ClipSettings settings;
    settings.width = screenWidth;
    settings.height = screenHeight;
    settings.scale = options.scale;
    settings.quality = options.quality;
    settings.frameMs = static_cast<int>(options.every * framePeriodMs);
    if (!writer.start(settings, output, error)) {
        output.discard();
        error = cannotWrite(quoted(options.path), error);
        return false;
    }
    rgb.resize(static_cast<size_t>(screenWidth) * screenHeight * 3);
    return true;
}

void ClipRecorder::frameShown(uint64_t frame)
{
    if (!active() || !failure.empty() || !options.takes(frame))
        return;
    const size_t stride = static_cast<size_t>(screenWidth) * 3;
    for (int y = 0; y < screenHeight; ++y)
        readScreenRow(y, rgb.data() + static_cast<size_t>(y) * stride);
    writer.addFrame(rgb.data(), stride, failure);
}

bool ClipRecorder::finish(std::string& error)
{
    // An earlier failure is kept, so an encoder that failed on its first frame is not reported as
    // an empty span.
    if (failure.empty() && writer.frames() == 0)
        failure = "no frame of the run falls in the clip";
    if (failure.empty())
        writer.finish(failure);
    // A failed write of the clip's own comes first, and is the one reported.
    if (!failure.empty())
        output.fail(failure);
    return output.commit(error);
}
