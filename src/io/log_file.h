#pragma once
// A file written as a log, one line at a time, each line going to the file in
// one write: a program killed half way leaves every finished line on disk, and a
// line that does not fit (a full disk) is taken back, so the file ends on whole
// lines only. Every write and the close are checked; the first failure is kept.
#include <cstdint>
#include <string>
#include <string_view>

class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    // Opens the file for writing without emptying it (creating it if missing), so
    // that every file of a run can be checked before any is emptied; on failure
    // sets error to "cannot write 'PATH': reason".
    bool open(const std::string& target, std::string& error);
    // Empties the opened file, to be written from its start.
    bool startEmpty(std::string& error);
    // open and startEmpty together.
    bool create(const std::string& target, std::string& error) { return open(target, error) && startEmpty(error); }
    // Closes an opened file that is not to be written after all, removing it if open created it.
    void abandon();

    // Whether the open file is the file named by other, or the other log's file.
    bool isFile(const std::string& other) const;
    bool isSameFile(const LogFile& other) const;

    // Writes the line and its newline in one write; false once anything has failed.
    bool writeLine(std::string_view line);
    // Closes the file; false if it or any write failed.
    bool close();
    // "cannot write 'PATH': reason" after a failure.
    const std::string& error() const { return failure; }

private:
    void fail(int errorNumber);

    int descriptor = -1;
    bool created = false;     // open made the file
    bool regular = false;     // a regular file, which can be emptied
    std::string filePath;
    std::string failure;
    std::string buffer;
};
