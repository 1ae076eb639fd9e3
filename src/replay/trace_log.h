#pragma once
// --trace: a platform around another that writes the trace line of every frame
// to a file, exactly as ringmote-replay prints it.
#include "io/log_file.h"
#include "platform/platform.h"

#include <string>

class TraceLog {
public:
    explicit TraceLog(const Platform& wrapped) : inner(wrapped) {}

    // Creates the file; a run that checks its files first opens file() through RunOutputs instead.
    bool create(const std::string& path, std::string& error) { return log.create(path, error); }
    LogFile& file() { return log; }
    Platform platform();
    // Writes the trace line of the frame just played; false once anything has failed.
    bool writeFrame(const GameState& game);
    // Closes the file; false if anything failed, error() then says what.
    bool finish() { return log.close(); }
    const std::string& error() const { return log.error(); }

    const Platform inner;

private:
    LogFile log;
};
