// ringmote_pacing: measures the live frame pacing and the CPU it costs, with and
// without --low-cpu. Not a test: the figures belong to a quiet machine with a display.
//
//   ringmote_pacing [--low-cpu] [--seconds N]
//
// Plays the game live (no key pressed) for N seconds (30 by default), taking
// SDL_GetTicks at the start of every frame, and prints the frame periods
// (median, 99th percentile, least and most), the time each flip takes (the
// window's scaling of the picture to its size happens there) and the
// process's CPU use.
#include "core/frame_counter.h"
#include "loop/game_loop.h"
#include "platform/sdl/live_platform.h"
#include "platform/wrapped_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Notes each frame's start and how long its flip took; ends the run once `milliseconds` have
// passed since the first.
struct PacingProbe {
    Platform inner;
    uint32_t milliseconds;
    std::vector<uint32_t> frameStarts;
    std::vector<double> flipMs;

    Platform platform()
    {
        Platform platform = passThrough(this);
        platform.flip = [](void* self) {
            auto* probe = static_cast<PacingProbe*>(self);
            const double before = wallSeconds();
            probe->inner.flip(probe->inner.context);
            probe->flipMs.push_back((wallSeconds() - before) * 1000);
        };
        platform.afterFlip = [](void* self, const GameState&) {
            auto* probe = static_cast<PacingProbe*>(self);
            probe->frameStarts.push_back(frameStart);
            return frameStart - probe->frameStarts.front() < probe->milliseconds;
        };
        return platform;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    bool lowCpu = false;
    long runSeconds = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--low-cpu") == 0) {
            lowCpu = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc && std::atol(argv[i + 1]) > 0) {
            runSeconds = std::atol(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: ringmote_pacing [--low-cpu] [--seconds N]\n");
            return 2;
        }
    }
    PacingProbe probe{livePlatform(lowCpu), static_cast<uint32_t>(runSeconds * 1000), {}, {}};
    const double cpuBefore = cpuSeconds();
    const double wallBefore = wallSeconds();
    gameMain(probe.platform(), 1);
    const double cpu = cpuSeconds() - cpuBefore;
    const double wall = wallSeconds() - wallBefore;

    std::vector<uint32_t> periods;
    for (size_t i = 1; i < probe.frameStarts.size(); ++i)
        periods.push_back(probe.frameStarts[i] - probe.frameStarts[i - 1]);
    if (periods.empty())
        return 1;
    std::sort(periods.begin(), periods.end());
    std::sort(probe.flipMs.begin(), probe.flipMs.end());
    const size_t p99 = std::min(periods.size() - 1, periods.size() * 99 / 100);
    std::printf(
        "%-9s frames %zu  period ms: median %u  p99 %u  min %u  max %u  flip ms: median %.2f  CPU %.1f%% of "
        "one core (%.1f s CPU in %.1f s, start-up included)\n",
        lowCpu ? "low-cpu" : "spinning", probe.frameStarts.size(), periods[periods.size() / 2], periods[p99],
        periods.front(), periods.back(), probe.flipMs[probe.flipMs.size() / 2], 100.0 * cpu / wall, cpu, wall);
    return 0;
}
