/*
 * Gathers timings while sound plays and writes them out as one text file at the end. A non-empty
 * path given to start is what turns noteBuffer on, so start has to come before the first buffer.
 */
#include "sound/sound_clock.h"

#include "io/output_file.h"

#include <algorithm>

void SoundClock::start(const std::string& path, int sampleRate, int bufferFrames)
{
    target = path;
    rate = sampleRate;
    buffer = bufferFrames;
    marks.reserve(mostNoted);
}

void SoundClock::noteBuffer(int64_t firstSample, int32_t frame)
{
    // Buffers that see the same frame share the earliest one's mark. With 131,072 marks held,
    // later ones are dropped, so the vector never grows past its reserved room.
    if (!started() || marks.size() == mostNoted || (!marks.empty() && marks.back().frame == frame))
        return;
    marks.push_back(Mark{firstSample, frame});
}

void SoundClock::noteDelay(int64_t nanoseconds)
{
    ++cues;
    totalDelay += nanoseconds;
    longestDelay = std::max(longestDelay, nanoseconds);
}

bool SoundClock::write(std::string& error) const
{
    OutputFile file;
    if (!file.open(target, error))
        return false;
    // Tenths are cut, not rounded: 21,370,000 ns gives 21 and 213 % 10 = 3, so "21.3".
    const auto ms = [](int64_t ns) { return std::to_string(ns / 1000000) + "." + std::to_string(ns / 100000 % 10); };
    std::string text = "# ringmote sound clock: " + std::to_string(rate) + " Hz, " + std::to_string(buffer) +
                       "-sample buffers\n# " + std::to_string(cues) + " cues; from a frame's flip to the mixer: mean " +
                       ms(cues > 0 ? totalDelay / cues : 0) + " ms, longest " + ms(longestDelay) + " ms\n" +
                       "# the first sample of a buffer, and the last frame told before it\n";
    for (const Mark& mark : marks)
        text += std::to_string(mark.sample) + " " + std::to_string(mark.frame) + "\n";
    file.write(text.data(), text.size());
    return file.commit(error);
}
