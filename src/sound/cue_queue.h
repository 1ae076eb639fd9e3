#pragma once
// The cues on their way from the game's thread to the audio thread: a fixed
// ring with one writer and one reader, lock-free, that never allocates. A cue
// that finds the ring full is dropped (the mixer is far behind: a burst of them
// would only sound late).
#include "sound/sound_cue.h"

#include <array>
#include <atomic>
#include <cstdint>

struct QueuedCue {
    SoundCue cue;
    uint32_t telling = 0;  // the count of frames told when its own was (see SoundOutput::tell)
    int64_t toldAt = 0;    // when, in the steady clock's nanoseconds
};

class CueQueue {
public:
    static constexpr uint32_t capacity = 64;

    // The game's thread: false when full.
    bool push(const QueuedCue& cue)
    {
        const uint32_t tail = written.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) == capacity)
            return false;
        ring[tail % capacity] = cue;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }
    // The audio thread: the next cue, if it belongs to one of the first `told` frames
    // told (counted in wrapping arithmetic); false when there is none.
    bool popTold(uint32_t told, QueuedCue& cue)
    {
        const uint32_t head = taken.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire))
            return false;
        const QueuedCue& next = ring[head % capacity];
        if (static_cast<int32_t>(told - next.telling) < 0)
            return false;
        cue = next;
        taken.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<QueuedCue, capacity> ring{};
    std::atomic<uint32_t> written{0};
    std::atomic<uint32_t> taken{0};
};
