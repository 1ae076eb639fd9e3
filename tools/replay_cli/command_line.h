#pragma once
// The replay tool's command line:
//   ringmote-replay --seed N --frames N [--keys FILE] [--summary] [--png FILE]
//                   [--clip FILE.webp [--clip-from F] [--clip-to F] [--clip-every N]
//                    [--clip-scale 1|2|4] [--clip-quality Q]]
//                   [--video FILE.mp4|FILE.webm|FILE.rgb [--video-colours everywhere|exact]
//                    [--video-sound on|off]]
//                   [--computer 1|2|both[:LEVEL]]... [--until-winner]
//   ringmote-replay --help | --version
// The span and scale options serve the clip and the video alike.
// With --keys, the seed and the frame count may come from a recording instead.
#include "computer/computer_sides.h"
#include "core/frame_period.h"
#include "media/video_writer.h"

#include <cstdint>
#include <limits>
#include <string>

// Which frames of the run go into an animated WebP (and a video), and how.
struct ClipOptions {
    // Empty: no clip.
    std::string path;
    // The first and last frame, numbered as in the trace (the first is 1); by default the whole run.
    uint64_t from = 1;
    uint64_t to = std::numeric_limits<uint64_t>::max();
    // Every Nth frame from `from`, each shown N x 33 ms.
    uint64_t every = 1;
    // 1, 2 or 4: each side divided by it.
    int scale = 2;
    // 0 to 100 for a lossy clip; below 0, lossless.
    int quality = -1;

    // Whether frame (numbered from 1) is one of the span's.
    bool takes(uint64_t frame) const { return frame >= from && frame <= to && (frame - from) % every == 0; }
};

struct ReplayOptions {
    uint32_t seed = 0;
    uint64_t frames = 0;
    bool seedGiven = false;    // on the command line
    bool framesGiven = false;  // on the command line
    std::string keysPath;      // empty: no key is ever held
    bool summary = false;      // print only the last frame's line
    std::string pngPath;       // empty: no picture
    ClipOptions clip;
    std::string videoPath;  // empty: no video
    int videoScale = 1;     // full size unless --clip-scale says otherwise
    VideoColours videoColours = VideoColours::everywhere;
    bool videoSound = true;  // the run's sound as the video's sound track
    ComputerSides computer;    // the players whose keys the computer decides
    bool untilWinner = false;  // end the run with the first frame of a winner screen
    // --help or --version, acting where it stands as in the game: the rest is not read.
    enum class Request { run, help, version } request = Request::run;
};

// The longest --clip-every: a WebP frame lasts at most 2^24 - 1 milliseconds.
constexpr uint64_t longestClipEvery = 16777215 / framePeriodMs;

// On failure returns false and sets error to one line saying what is wrong.
bool parseCommandLine(int argc, const char* const* argv, ReplayOptions& options, std::string& error);

// Whether the clip starts within the run, once the frame count is known (from
// the command line or a recording); on failure sets error to one line.
bool clipStartsInRun(const ReplayOptions& options, std::string& error);
