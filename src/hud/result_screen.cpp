/*
 * Holds back the players' keys after a win and draws the result panels. The filter counts winner
 * frames and notes which keys have been released; the drawing code asks the same object whether
 * the wait is over before showing the hint.
 */
#include "hud/result_screen.h"

#include "core/geometry.h"
#include "hud/label.h"
#include "platform/video.h"
#include "platform/wrapped_platform.h"

FrameInput ResultScreen::filter(const GameState& game, FrameInput input)
{
    if (game.state != MatchState::Winner) {
        frames = 0;
        upSinceWin[0] = upSinceWin[1] = false;
        return input;
    }
    // A close request ends the match whatever the keys, and its frame shows no winner screen.
    if (input.closeRequested)
        return input;
    // Counted before the keys are tested, so the frame that reaches resultScreenFrames can already
    // let a key through.
    ++frames;
    for (int i = 0; i < playerCount; ++i) {
        // A released key is remembered for the rest of the win, so one pressed again early and
        // still held passes once the wait ends.
        if (!input.held(i))
            upSinceWin[i] = true;
        else if (!waitingForKey() || !upSinceWin[i])
            input.setHeld(i, false);
    }
    return input;
}

Platform ResultScreenInput::platform()
{
    // The wrapper is handed this object's address, so the object must outlive the returned
    // platform.
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        auto* filter = static_cast<ResultScreenInput*>(self);
        return filter->result.filter(game, filter->inner.readInput(filter->inner.context, game));
    };
    return platform;
}

namespace {

constexpr int nameScale = 6;
constexpr int scoreScale = 3;
constexpr int hintScale = 2;
// The panels cover rows 258 to 323, 354 to 386 and 416 to 437, so none overlaps another.
constexpr int nameTop = 270;
constexpr int scoreTop = 360;
constexpr int hintTop = 420;

}  // namespace

void drawResultScreen(const GameState& game, const SessionScore& score, const Palette& palette,
                      const ResultWords& words, const ResultScreen* timing, ShownEdits& edits)
{
    if (game.state != MatchState::Winner)
        return;
    // Any index other than 1 counts as 0, keeping the array lookups in range.
    const int winner = game.winnerIndex == 1 ? 1 : 0;
    const Rgb& own = palette.players[winner].overlay;
    const uint32_t panel = mapColour(0, 0, 0);
    const uint32_t white = mapColour(255, 255, 255);
    drawLabel(screenCentreX, nameTop, words.name[winner] + " WINS", nameScale, mapColour(own.red, own.green, own.blue),
              panel, edits);
    const std::string tally = words.name[0] + "  " + std::to_string(score.wins(0)) + " - " +
                              std::to_string(score.wins(1)) + "  " + words.name[1];
    drawLabel(screenCentreX, scoreTop, tally, scoreScale, white, panel, edits);
    if (timing != nullptr && timing->waitingForKey())
        drawLabel(screenCentreX, hintTop, words.nextMatch, hintScale, white, panel, edits);
}
