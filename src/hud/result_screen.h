#pragma once
// The result screen: the winner named in words over the winner's colour, with
// the session's score. It stays at least two seconds, and the next match starts
// only on a fresh press of a player's key: a key held through the win, or
// pressed within the two seconds and let go, starts nothing. The keys are held
// back from the rules by a filter of the frame's input, placed before the
// recorder, so that a recording holds the keys the rules saw and replays exactly.
#include "core/frame_input.h"
#include "core/frame_period.h"
#include "hud/palette.h"
#include "hud/session_score.h"
#include "hud/shown_edits.h"
#include "match/game_state.h"
#include "platform/platform.h"

#include <string>

// Frames of the winner screen before a player's key may end it: two seconds.
constexpr int resultScreenFrames = (2000 + static_cast<int>(framePeriodMs) - 1) / static_cast<int>(framePeriodMs);

// The words of the result screen: each player's name, and what starts the next match.
struct ResultWords {
    std::string name[playerCount] = {"PLAYER 1", "PLAYER 2"};
    std::string nextMatch = "PRESS 1 OR RETURN FOR THE NEXT MATCH";
};

class ResultScreen {
public:
    // The frame's input as the rules are to see it, given the game as the frame
    // finds it: on the winner screen each player's key is held back until the
    // screen has shown for resultScreenFrames frames and the key has been up
    // since the winner was found. Escape and close requests pass as they are.
    FrameInput filter(const GameState& game, FrameInput input);

    // Frames of the winner screen so far in this match (0 while the match is played).
    int framesShown() const { return frames; }
    // The two seconds are over: a fresh press of a player's key starts the next match.
    bool waitingForKey() const { return frames >= resultScreenFrames; }

private:
    int frames = 0;
    bool upSinceWin[playerCount] = {};
};

// The filter as a platform around another, for the chain of platforms: put it
// before the recorder.
class ResultScreenInput {
public:
    ResultScreenInput(const Platform& wrapped, ResultScreen& shown) : inner(wrapped), result(shown) {}
    Platform platform();

    const Platform inner;

private:
    ResultScreen& result;
};

// Draws the result over the winner screen while the game is in the winner state:
// "<NAME> WINS" with the session's score, and, once `timing` (if given) is
// waiting for a key, what starts the next match.
void drawResultScreen(const GameState& game, const SessionScore& score, const Palette& palette,
                      const ResultWords& words, const ResultScreen* timing, ShownEdits& edits);
