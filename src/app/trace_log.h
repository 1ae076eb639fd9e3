#pragma once
// --trace: a platform around another that writes the trace line of every frame
// to a file, exactly as ringmote-replay prints it.
#include "io/log_file.h"
#include "platform/platform.h"

#include <string>

class TraceLog {
public:
    explicit TraceLog(const Platform& wrapped) : inner(wrapped) {}

    // As for the recorder: opened first, emptied once every check has passed.
    bool open(const std::string& path, std::string& error) { return log.open(path, error); }
    bool start(std::string& error) { return log.startEmpty(error); }
    bool create(const std::string& path, std::string& error) { return log.create(path, error); }
    LogFile& file() { return log; }
    Platform platform();
    // Closes the file; false if anything failed, error() then says what.
    bool finish() { return log.close(); }
    const std::string& error() const { return log.error(); }

    const Platform inner;

private:
    LogFile log;
};
