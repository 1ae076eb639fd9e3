// The queue from the game's thread to the audio thread: in order, bounded, and
// holding back cues of frames not yet told.
#include "sound/cue_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The column is derived from the telling, so a reader can check that both parts of a cue arrived
// together. The remainder is below 1024 and fits the 16 bits.
QueuedCue cueOf(uint32_t telling)
{
    return QueuedCue{SoundCue{Effect::recruit, 0, static_cast<int16_t>(telling % 1024)}, telling, 0};
}

TEST(CueQueue, KeepsOrderStopsWhenFullAndWaitsForTheFrameToBeTold)
{
    CueQueue queue;
    for (uint32_t i = 1; i <= CueQueue::capacity; ++i)
        ASSERT_TRUE(queue.push(cueOf(i)));
    // A full queue refuses the newcomer and keeps what it holds: 99 never turns up out of order
    // below.
    EXPECT_FALSE(queue.push(cueOf(99)));
    QueuedCue got;
    EXPECT_FALSE(queue.popTold(0, got)) << "a cue of a frame not yet told";
    ASSERT_TRUE(queue.popTold(2, got));
    EXPECT_EQ(got.telling, 1u);
    ASSERT_TRUE(queue.popTold(2, got));
    EXPECT_EQ(got.telling, 2u);
    EXPECT_FALSE(queue.popTold(2, got));
    // Two pops made room for this one. The rest then come out as 3 up to capacity + 1, which
    // leaves next at capacity + 2.
    EXPECT_TRUE(queue.push(cueOf(CueQueue::capacity + 1)));
    uint32_t next = 3;
    while (queue.popTold(1000, got))
        EXPECT_EQ(got.telling, next++);
    EXPECT_EQ(next, CueQueue::capacity + 2);
}

TEST(CueQueue, TheTellingsCountOnAcrossTheirWrap)
{
    CueQueue queue;
    ASSERT_TRUE(queue.push(cueOf(0xffffffffu)));
    // This cue is three tellings after the one before it, across the wrap through zero.
    ASSERT_TRUE(queue.push(cueOf(2)));
    QueuedCue got;
    EXPECT_FALSE(queue.popTold(0xfffffffeu, got));
    EXPECT_TRUE(queue.popTold(0xffffffffu, got));
    EXPECT_FALSE(queue.popTold(1, got));
    EXPECT_TRUE(queue.popTold(2, got));
}

TEST(CueQueue, AWriterAndAReaderOnTwoThreadsLoseNothing)
{
    CueQueue queue;
    constexpr uint32_t total = 200000;
    std::thread writer([&queue] {
        for (uint32_t i = 1; i <= total; ++i)
            while (!queue.push(cueOf(i)))
                std::this_thread::yield();
    });
    uint32_t expected = 1;
    QueuedCue got;
    while (expected <= total) {
        // Every telling up to total counts as told, so a failed pop here means the queue is empty
        // for now.
        if (!queue.popTold(total, got)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(got.telling, expected);
        ASSERT_EQ(got.cue.x, static_cast<int16_t>(expected % 1024));
        ++expected;
    }
    // The writer holds a reference to the queue, so it has to finish before the queue goes out of
    // scope.
    writer.join();
}

}  // namespace
