/*
 * Passes cues from the game's thread to the audio thread, which mixes them into the device's
 * buffers. tell queues a frame's cues and then publishes the count of tellings; fillBuffer reads
 * that count first and hands it to popTold. The clock is started before the device opens and
 * written after it closes, because fillBuffer notes into it in between.
 */
#include "sound/sound_output.h"

#include "io/refusal.h"
#include "platform/audio_output.h"

#include <chrono>
#include <cstdlib>

namespace {

int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void SoundOutput::open()
{
    if (state != Device::untried)
        return;
    // Set before the attempt, so the early returns below leave a state that a later call does not
    // try again.
    state = Device::failed;
    if (audioDriverName() == "dummy")
        return;
    const char* clockPath = std::getenv("RINGMOTE_SOUND_CLOCK");
    if (clockPath != nullptr && clockPath[0] != '\0')
        clock.start(clockPath, soundRate, bufferFrames);
    std::string error;
    if (!openAudioOutput(soundRate, bufferFrames, fill, this, error)) {
        reportLine(name, "no sound: " + error);
        return;
    }
    state = Device::open;
}

void SoundOutput::close()
{
    if (state != Device::open)
        return;
    closeAudioOutput();
    state = Device::failed;
    std::string error;
    if (clock.started() && !clock.write(error))
        reportLine(name, error);
}

void SoundOutput::tell(int32_t frame, const FrameCues& cues)
{
    ++tellings;
    cueCount += static_cast<uint32_t>(cues.count);
    if (state == Device::open && !muted()) {
        const int64_t now = steadyNanoseconds();
        for (const SoundCue& cue : cues)
            queue.push(QueuedCue{cue, tellings, now});
    }
    // Stored after the pushes: whoever loads this count with acquire also sees the cues queued
    // before it. The inner cast keeps a negative frame from spilling its sign into the count
    // above.
    told.store(static_cast<uint64_t>(tellings) << 32 | static_cast<uint32_t>(frame), std::memory_order_release);
}

void SoundOutput::fill(void* self, int16_t* stereo, int frames)
{
    static_cast<SoundOutput*>(self)->fillBuffer(stereo, frames);
}

void SoundOutput::fillBuffer(int16_t* stereo, int frames)
{
    const uint64_t latest = told.load(std::memory_order_acquire);
    const uint32_t tellingsSeen = static_cast<uint32_t>(latest >> 32);
    clock.noteBuffer(samplesMixed, static_cast<int32_t>(static_cast<uint32_t>(latest)));
    const bool silent = muted();
    if (silent)
        mixer.silence();
    QueuedCue queued;
    const int64_t now = clock.started() ? steadyNanoseconds() : 0;
    // Muted, the queue is still emptied, so old cues do not sound on unmuting.
    while (queue.popTold(tellingsSeen, queued)) {
        if (silent)
            continue;
        mixer.start(queued.cue);
        if (clock.started())
            clock.noteDelay(now - queued.toldAt);
    }
    mixer.mix(stereo, frames);
    samplesMixed += frames;
}
