/*
 * Opens, starts and ends a run's optional recording and trace together; either pointer may be
 * null. Call open first, which refuses clashing paths, then start, which empties the files, and
 * finish after the run.
 */
#include "replay/run_outputs.h"

#include "io/quote.h"

bool RunOutputs::open(const std::string& recordPath, const std::string& tracePath, const std::string& readPath,
                      std::string& error)
{
    // why may be error itself, in which case the assignment changes nothing.
    const auto refuse = [&](const std::string& why) {
        abandon();
        error = why;
        return false;
    };
    if (recording != nullptr) {
        if (!recording->open(recordPath, error))
            return refuse(error);
        if (recording->log().isFile(readPath))
            return refuse("--record " + quoted(recordPath) + " would overwrite " + quoted(readPath));
    }
    if (trace != nullptr) {
        if (!trace->open(tracePath, error))
            return refuse(error);
        if (trace->isFile(readPath))
            return refuse("--trace " + quoted(tracePath) + " would overwrite " + quoted(readPath));
        // Compares opened files, so the recording has to be open by now.
        if (recording != nullptr && trace->isSameFile(recording->log()))
            return refuse("--trace " + quoted(tracePath) + " would overwrite " + quoted(recordPath));
    }
    return true;
}

bool RunOutputs::start(uint32_t seed, std::string& error)
{
    // The trace goes first: if it fails, the recording is abandoned before its own start could
    // empty it.
    if (trace != nullptr && !trace->startEmpty(error)) {
        if (recording != nullptr)
            recording->log().abandon();
        return false;
    }
    return recording == nullptr || recording->start(seed, error);
}

void RunOutputs::abandon()
{
    if (recording != nullptr)
        recording->log().abandon();
    if (trace != nullptr)
        trace->abandon();
}

bool RunOutputs::finish(int32_t lastFrame, std::string& error)
{
    error.clear();
    if (trace != nullptr && !trace->close())
        error = trace->error();
    // finish stands before the error test so that the recording is completed even when the trace
    // failed; the trace's error is the one kept.
    if (recording != nullptr && !recording->finish(lastFrame) && error.empty())
        error = recording->error();
    return error.empty();
}
