#pragma once
// The game's sound on the machine's sound card. The game's thread tells it the
// cues of each frame shown; the audio thread takes them at the start of its next
// buffer and mixes them there, so a cue sounds at most one buffer (21 ms) after
// its frame's flip, plus what the device holds. Mixing on the audio thread, at
// the device's own pace, keeps the game's 33 ms frames and the card's clock from
// ever having to agree: a slow frame or a pause never starves the card.
#include "sound/cue_queue.h"
#include "sound/effects.h"
#include "sound/mixer.h"
#include "sound/sound_clock.h"
#include "sound/sound_cue.h"

#include <atomic>
#include <cstdint>
#include <string>

class SoundOutput {
public:
    // 1024 samples (21.3 ms at 48000 Hz): less than a frame's wait for a cue, and
    // room enough that a busy machine seldom leaves the card without a buffer.
    static constexpr int bufferFrames = 1024;

    // program: the name the one line about a missing device begins with.
    explicit SoundOutput(const char* program) : name(program), mixer(effects) {}
    ~SoundOutput() { close(); }
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Opens the sound card the first time it is called (after start-up): under SDL's
    // dummy driver, which plays nothing, it does not try. A card that cannot be opened
    // is named in one line on standard error, once, and the game plays on silent.
    void open();
    // Stops the sound and closes the card; with RINGMOTE_SOUND_CLOCK set, writes its clock.
    void close();
    bool playing() const { return state == Device::open; }

    // Muted, nothing new sounds and what sounds stops.
    void setMuted(bool on) { mute.store(on, std::memory_order_relaxed); }
    bool muted() const { return mute.load(std::memory_order_relaxed); }

    // The game's thread, once for each new frame shown: the frame's cues.
    void tell(int32_t frame, const FrameCues& cues);
    // How many frames, and how many cues, have been told.
    uint32_t framesTold() const { return tellings; }
    uint32_t cuesTold() const { return cueCount; }

private:
    enum class Device { untried, open, failed };
    static void fill(void* self, int16_t* stereo, int frames);
    void fillBuffer(int16_t* stereo, int frames);

    const char* const name;
    const EffectBank effects;
    Mixer mixer;
    CueQueue queue;
    std::atomic<bool> mute{false};
    // The count of frames told in the high half, the last one's frameCounter in the low:
    // the audio thread reads both at once.
    std::atomic<uint64_t> told{0};
    uint32_t tellings = 0;   // the game's thread's own counts
    uint32_t cueCount = 0;
    int64_t samplesMixed = 0;  // the audio thread's
    Device state = Device::untried;
    SoundClock clock;
};
