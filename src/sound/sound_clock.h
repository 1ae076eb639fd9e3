#pragma once
// For tests and measurements (RINGMOTE_SOUND_CLOCK=FILE): where in the stream
// of samples each frame's sounds were started, and how long cues waited between
// the frame's flip and the mixer. The audio thread notes into room set aside
// beforehand; the file is written whole when the sound stops.
#include <cstdint>
#include <string>
#include <vector>

class SoundClock {
public:
    // Buffers noted at most (an hour at 1024 samples a buffer would take 170,000).
    static constexpr size_t mostNoted = 1 << 17;

    // Sets aside the room; the clock notes nothing until it is started.
    void start(const std::string& path, int sampleRate, int bufferFrames);
    bool started() const { return !target.empty(); }
    // The audio thread, at the start of a buffer: its first sample and the last frame told before it.
    void noteBuffer(int64_t firstSample, int32_t frame);
    // The audio thread: a cue started after waiting this long.
    void noteDelay(int64_t nanoseconds);
    // Writes the file; false with error set when it cannot be.
    bool write(std::string& error) const;

private:
    struct Mark {
        int64_t sample;
        int32_t frame;
    };
    std::string target;
    int rate = 0;
    int buffer = 0;
    std::vector<Mark> marks;
    int64_t cues = 0;
    int64_t totalDelay = 0;
    int64_t longestDelay = 0;
};
