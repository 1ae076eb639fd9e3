#pragma once
// The game's sound effects, synthesized once in integer arithmetic: square,
// triangle and noise voices with pitch glides and decaying envelopes, mono at
// 48000 Hz. The same on every run and every machine; no sample files, and no
// draw from the game's generator (the noise has its own shift register).
#include "sound/sound_cue.h"

#include <cstdint>
#include <vector>

constexpr int soundRate = 48000;  // samples a second, mixed and played

// One effect as played: its mono samples.
struct EffectSound {
    const int16_t* samples = nullptr;
    int32_t length = 0;
};

class EffectBank {
public:
    EffectBank();
    // The sound of the effect in the player's voice (the second player's sit a major
    // third higher); the match's own sounds (player -1) have one voice.
    EffectSound sound(Effect effect, int player) const;
    // The longest effect, in samples.
    int32_t longest() const;

private:
    std::vector<int16_t> voices[effectCount][2];  // in each player's voice
};

// One effect rendered alone, for the bank and its tests: pitch a ratio in quarters
// (4: as written, 5: a major third higher).
std::vector<int16_t> synthesize(Effect effect, int pitchQuarters);
