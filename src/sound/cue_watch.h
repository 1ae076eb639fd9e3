#pragma once
// Finds the sounds a frame calls for by comparing the game with the last frame
// shown: the followers each player spent on the rival's head and the pickups it
// collected (its PlayTally), a charge, a fall, the winner screen, a new match.
// It only reads the game. A frame shown again (a pause) calls for nothing, and
// so does a jump (watching a recording): the watch takes up from there.
#include "match/game_state.h"
#include "sound/sound_cue.h"

#include <cstdint>

class CueWatch {
public:
    // The most frames apart two frames shown may be for the play between them to
    // sound (a recording watched at 8x shows every eighth frame).
    static constexpr int32_t mostFramesAtOnce = 8;

    // The cues of the frame the game has just played, frame being its frameCounter.
    FrameCues look(const GameState& game, int32_t frame);

private:
    struct PlayerSigns {
        PlayTally tally;
        bool charged = false;
        bool alive = true;
        int32_t headX = screenMiddle;  // pixels
    };
    struct Signs {
        int32_t frame = 0;
        MatchState state = MatchState::MatchOver;  // a fresh game: its first frame starts a match
        bool hasPlayers = false;
        PlayerSigns players[playerCount];
    };
    static Signs signsOf(const GameState& game, int32_t frame);

    Signs last;
};
