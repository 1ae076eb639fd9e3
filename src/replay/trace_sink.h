#pragma once
// The trace as a frame sink: one line per frame (or only the last, for a summary),
// exactly as ringmote-replay prints them, either to a stream, each line written
// whole before the next frame so that a reader who has gone away or a full disk
// stops the run at once (and a line that does not fit is taken back), or
// collected in a string (the page's test runs).
#include "replay/frame_sink.h"

#include <cstdio>
#include <string>

class TraceSink {
public:
    // Lines to the stream; finish flushes and closes it.
    TraceSink(std::FILE* stream, bool summaryOnly) : out(stream), summary(summaryOnly) {}
    // Lines appended to *lines.
    TraceSink(std::string* lines, bool summaryOnly) : collected(lines), summary(summaryOnly) {}

    FrameSink sink();

private:
    bool frameShown(const GameState& game, bool last);
    bool finish(std::string& error);

    std::FILE* out = nullptr;
    std::string* collected = nullptr;
    const bool summary;
    int writeError = 0;  // errno of the write that failed; 0 while all is well
};
