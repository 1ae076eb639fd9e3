#pragma once
// The replay tool's command line:
//   ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE]
// With --keys, the seed and the frame count may come from a recording instead.
#include <cstdint>
#include <string>

struct ReplayOptions {
    uint32_t seed = 0;
    uint64_t frames = 0;
    bool seedGiven = false;    // on the command line
    bool framesGiven = false;  // on the command line
    std::string keysPath;      // empty: no key is ever held
    bool summary = false;      // print only the last frame's line
    std::string pngPath;       // empty: no picture
};

// On failure returns false and sets error to one line saying what is wrong.
bool parseCommandLine(int argc, const char* const* argv, ReplayOptions& options, std::string& error);
