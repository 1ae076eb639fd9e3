#pragma once
// A small mixer: a fixed number of voices, each playing one effect from its
// start with its own pan, summed into 16-bit stereo with saturation. Nothing is
// allocated once it is made, so the audio thread may run it.
#include "sound/effects.h"
#include "sound/sound_cue.h"

#include <array>
#include <cstdint>

class Mixer {
public:
    static constexpr int voiceCount = 16;

    explicit Mixer(const EffectBank& bank) : effects(bank) {}

    // Starts the cue's effect at the next sample mixed; with every voice busy it
    // takes the one nearest its end.
    void start(const SoundCue& cue);
    // Writes the next `frames` stereo frames of the mix into `stereo` (left, right, ...).
    void mix(int16_t* stereo, int frames);
    // Stops every voice.
    void silence();
    int voicesPlaying() const;

    // The gains of a sound at pixel column x, in 1/32768ths: equal power, never
    // wholly in one ear.
    struct Pan {
        int32_t left;
        int32_t right;
    };
    static Pan panAt(int x);

private:
    struct Voice {
        EffectSound sound;
        int32_t position = 0;
        Pan pan{};
        bool playing() const { return position < sound.length; }
    };

    const EffectBank& effects;
    std::array<Voice, voiceCount> voices{};
};
