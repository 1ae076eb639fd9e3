#pragma once
// A file written as a log, one line at a time, each line flushed as it is
// written: a program killed half way leaves every finished line on disk.
// Every write and the close are checked; the first failure is kept.
#include <cstdio>
#include <string>
#include <string_view>

class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    // Creates the file, or empties it; on failure sets error to "cannot write 'PATH': reason".
    bool create(const std::string& path, std::string& error);
    bool isOpen() const { return file != nullptr; }
    // Writes the line and its newline and flushes them; false once anything has failed.
    bool writeLine(std::string_view line);
    // Closes the file; false if it or any write failed.
    bool close();
    // "cannot write 'PATH': reason" after a failure.
    const std::string& error() const { return failure; }

private:
    void fail(int errorNumber);

    std::FILE* file = nullptr;
    std::string path;
    std::string failure;
};
