// The pacing wait with a delay hook (--low-cpu): sleep until shortly before the
// frame's 33 milliseconds are up, then spin on the clock for the rest.
#include "loop/game_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A clock that moves one millisecond per reading; a delay moves it by the time
// asked plus an oversleep.
struct SleepyClock {
    uint32_t now = 0;
    uint32_t oversleep = 0;
    std::vector<uint32_t> delays;
    int readings = 0;

    Platform platform()
    {
        return Platform{.context = this,
                        .readInput = nullptr,
                        .ticks =
                            [](void* self) {
                                auto* clock = static_cast<SleepyClock*>(self);
                                ++clock->readings;
                                return clock->now++;
                            },
                        .flip = nullptr,
                        .afterFlip = nullptr,
                        .paced = true,
                        .delay =
                            [](void* self, uint32_t milliseconds) {
                                auto* clock = static_cast<SleepyClock*>(self);
                                clock->delays.push_back(milliseconds);
                                clock->now += milliseconds + clock->oversleep;
                            }};
    }
};

TEST(LowCpuWait, SleepsUntilTwoMillisecondsBeforeTheEndThenSpins)
{
    struct Case {
        const char* name;
        uint32_t start;
        uint32_t now;  // the clock when the wait begins
        uint32_t oversleep;
        std::vector<uint32_t> delays;
        uint32_t endsAt;  // the last reading, which ends the wait
    };
    const std::vector<Case> cases = {
        {"from the frame's start", 1000, 1000, 0, {31}, 1033},
        {"after 20 ms of work", 1000, 1020, 0, {11}, 1033},
        {"after 30 ms of work", 1000, 1030, 0, {1}, 1033},
        {"two milliseconds left: spin only", 1000, 1031, 0, {}, 1033},
        {"work took longer: the spin's first reading ends it", 1000, 1040, 0, {}, 1041},
        {"a sleep that overruns is not made up for", 1000, 1000, 3, {31}, 1035},
        {"across the clock's wrap", 0xFFFFFFF0u, 0xFFFFFFF0u, 0, {31}, 0x11},
        {"wrapped, 40 ms on", 0xFFFFFFF0u, 0x18, 0, {}, 0x19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SleepyClock clock;
        clock.now = c.now;
        clock.oversleep = c.oversleep;
        waitForFrameEnd(clock.platform(), c.start);
        EXPECT_EQ(clock.delays, c.delays);
        EXPECT_EQ(clock.now - 1, c.endsAt);
        // After the sleep, a reading or two of spin at most (one to decide, one or two to end).
        EXPECT_LE(clock.readings, c.delays.empty() ? 34 : 4);
    }
}

}  // namespace
