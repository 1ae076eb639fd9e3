#pragma once
// A platform around the game that shows what is drawn over its picture: the
// status overlay (--hud and the H key), the palette, the head markers, the
// result screen and notices such as "PAUSED". Each is painted just before the
// flip and the pixels it covered are put back right after, so that the game's
// own screen, its trace and its recording are exactly as without them. It keeps
// the session's score whether the overlay shows or not.
#include "hud/palette.h"
#include "hud/result_screen.h"
#include "hud/session_score.h"
#include "hud/shown_edits.h"
#include "platform/platform.h"

#include <string>
#include <vector>

class StatusHud {
public:
    // toggleRequested, read once a frame after the inner input: whether the frame's
    // events asked to show or hide the overlay (none: never).
    StatusHud(const Platform& wrapped, bool shownAtStart, bool (*toggleRequested)())
        : inner(wrapped), shown(shownAtStart), toggle(toggleRequested)
    {
    }

    Platform platform();
    const SessionScore& score() const { return sessionScore; }
    // Shows this score instead of its own count (null: its own): while watching, the score
    // of the frame shown, which a jump moves back or forward with the game.
    void showScoreOf(const SessionScore* shownScore) { scoreShown = shownScore; }

    // The colours the players are shown in (the game's own unless set).
    void setPalette(const Palette& chosen) { palette = &chosen; }
    // Marks each head with a ring and the player's number while a match is played.
    void showHeadMarkers(bool on) { markers = on; }
    // Names the winner over the winner screen; with timing, says when a key starts the next match.
    void showResults(const ResultWords& words, const ResultScreen* timing)
    {
        resultWords = words;
        resultTiming = timing;
        results = true;
    }
    // Lines shown in the middle of the picture (the first one large) until replaced; none: nothing.
    void setNotice(std::vector<std::string> lines) { notice = std::move(lines); }
    // A small line in the top right corner until replaced (how many watch); empty: none.
    void setCornerLine(std::string line) { corner = std::move(line); }
    // Shows the game as the last frame left it again, with everything over it: while
    // paused, or when the window needs painting without a frame of the game.
    void showAgain() { flip(); }

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    void flip();
    void drawNotice();

    bool shown;
    bool (*const toggle)();
    // The run's one game, as readInput is handed it: flip draws it as the frame left it.
    const GameState* watchedGame = nullptr;
    SessionScore sessionScore;
    ShownEdits edits;
    const Palette* palette = &classicPalette();
    bool markers = false;
    bool results = false;
    ResultWords resultWords;
    const ResultScreen* resultTiming = nullptr;
    std::vector<std::string> notice;
    std::string corner;
    const SessionScore* scoreShown = nullptr;  // while watching: the score of the frame shown
};
