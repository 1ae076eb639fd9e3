#include "replay/trace_sink.h"

#include "core/frame_counter.h"
#include "io/cannot_write.h"
#include "io/whole_write.h"
#include "replay/trace.h"

#include <cerrno>
#include <cstring>

FrameSink TraceSink::sink()
{
    return FrameSink{
        .context = this,
        .open = [](void*, std::string&) { return true; },
        .frameShown = [](void* self, const GameState& game, uint64_t,
                         bool last) { return static_cast<TraceSink*>(self)->frameShown(game, last); },
        .finish = [](void* self, std::string& error) { return static_cast<TraceSink*>(self)->finish(error); },
    };
}

bool TraceSink::frameShown(const GameState& game, bool last)
{
    if (summary && !last)
        return true;
    const std::string line = traceLine(frameCounter, game) + '\n';
    if (collected != nullptr) {
        *collected += line;
        return true;
    }
    // Past the stream's buffer, a line at a time: a line that does not fit (a full disk, a
    // file-size limit) is taken back, so that the trace ends on a whole line.
    if (std::fflush(out) != 0) {
        writeError = errno;
        return false;
    }
    writeError = writeWhole(::fileno(out), line);
    return writeError == 0;
}

// The stream's last bytes and its close, checked unless a write has already failed.
bool TraceSink::finish(std::string& error)
{
    if (out == nullptr)
        return true;
    if (writeError == 0 && std::fflush(out) != 0)
        writeError = errno;
    // The stream is gone even if fclose fails, so it is closed once, and an earlier error keeps
    // precedence.
    if (std::fclose(out) != 0 && writeError == 0)
        writeError = errno;
    out = nullptr;
    if (writeError == 0)
        return true;
    error = cannotWrite("the trace", std::strerror(writeError));
    return false;
}
