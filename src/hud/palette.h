#pragma once
// The colours the two players are shown in. The game draws them in its own red
// and green, and reads its screen back in those (the heads steer by its
// pixels): a palette recolours only the picture as it is shown, just before the
// flip, through the shown edits that put it back right after.
#include "hud/shown_edits.h"
#include "match/game_state.h"

#include <cstdint>
#include <string>
#include <string_view>

struct Rgb {
    uint8_t red, green, blue;
};

// How one player looks in a palette.
struct PlayerLook {
    Rgb head;                     // the head's ring and the winner screen (the game's own: 100 on one channel)
    Rgb swarm;                    // the followers (the game's own: 200 on one channel)
    Rgb overlay;                  // the status overlay's swatches, the head marker's tag and the result screen
    std::string_view colourName;  // in capitals, for the result screen: "RED"
};

struct Palette {
    std::string_view name;
    PlayerLook players[playerCount];
    bool recolours;  // false: the game's own colours, shown as they are
};

// The game's own red and green.
const Palette& classicPalette();
// Orange against blue, of clearly different lightness: told apart with every
// common colour-vision deficiency.
const Palette& colourBlindPalette();

// The palette of a name ("classic", "colour-blind" or "color-blind"), or null.
const Palette* findPalette(std::string_view name);
// The names, for messages: "classic, colour-blind".
std::string paletteNames();

// Recolours the players in the picture about to be shown: heads and followers,
// or the whole screen while it shows the winner's colour. A charged player's
// flickering colours are left as they are.
void showPalette(const Palette& palette, const GameState& game, ShownEdits& edits);
