#pragma once
// Lines of a stream, one at a time, in a buffer of bounded size: a stream
// without line ends (such as /dev/zero) is refused after `longest` bytes
// instead of being read into memory whole.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class LineReader {
public:
    enum class Status {
        line,     // line() holds the next line
        end,      // no more lines
        tooLong,  // the next line runs past `longest` bytes before its newline
        failed,   // the stream reported an error; errno says which
    };

    LineReader(std::FILE* stream, size_t longestLine) : in(stream), longest(longestLine) {}

    Status next();
    // The line that next() found, without its newline.
    std::string_view line() const { return current; }
    // Whether that line had its newline: only the last line of a stream can lack one.
    bool lineEnded() const { return newlineSeen; }

private:
    std::FILE* in;
    size_t longest;
    std::string current;
    char block[16384];
    size_t blockStart = 0;
    size_t blockEnd = 0;
    bool ended = false;
    bool newlineSeen = false;
};
