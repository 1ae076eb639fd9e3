#include "replay/trace_log.h"

#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"
#include "replay/trace.h"

Platform TraceLog::platform()
{
    Platform platform = passThrough(this);
    // Written before the hooks inside it run: the line shows the frame as the game left it.
    // Those hooks run even when the write fails, so that a recording keeps this frame too.
    platform.afterFlip = [](void* self, const GameState& game) {
        auto* traceLog = static_cast<TraceLog*>(self);
        const bool written = traceLog->writeFrame(game);
        return innerAfterFlip(traceLog->inner, game) && written;
    };
    return platform;
}

bool TraceLog::writeFrame(const GameState& game)
{
    return log.writeLine(traceLine(frameCounter, game));
}
