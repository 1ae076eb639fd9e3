#pragma once
// One sound the play calls for: which, whose, and where across the screen.
#include <cstdint>

enum class Effect : uint8_t {
    hitTaken,   // a rival's follower struck this player's head
    hitLanded,  // this player's follower struck the rival's head
    recruit,    // a white pickup collected
    mend,       // a pink pickup collected
    charged,    // the player became charged
    out,        // the player is out
    winner,     // the winner screen starts
    newMatch,   // a new match starts
};
constexpr int effectCount = 8;

// The pan of a sound that belongs to the whole screen.
constexpr int16_t screenMiddle = 512;

struct SoundCue {
    Effect effect = Effect::newMatch;
    int8_t player = -1;          // whose sound it is, 0 or 1; -1 for the match's own
    int16_t x = screenMiddle;  // the pixel column it happens at, 0 to 1023, for the pan

    bool operator==(const SoundCue&) const = default;
};

// The cues of one frame shown: a new match, six of each player's, the winner.
struct FrameCues {
    static constexpr int capacity = 14;
    SoundCue cues[capacity];
    int count = 0;

    void add(Effect effect, int player, int32_t x);
    const SoundCue* begin() const { return cues; }
    const SoundCue* end() const { return cues + count; }
};
