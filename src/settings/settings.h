#pragma once
// The player's settings, kept between runs in a small text file, one
// "name = value" a line:
//   first-key = 1
//   second-key = return
//   palette = classic
//   fullscreen = no
//   keep-matches = yes
//   markers = yes
//   result-screen = yes
//   sound = yes
// A file that cannot be read or parsed is named in one line and the defaults
// are used; it is never overwritten without the player asking.
#include "core/keys.h"
#include "hud/palette.h"

#include <string>
#include <string_view>

struct Settings {
    int firstKey = keyFirstPlayer;  // each player's key, as key_names.h names them
    int secondKey = keyReturn;
    const Palette* palette = &classicPalette();
    bool fullScreen = false;
    bool keepMatches = true;   // every match played kept as a recording
    bool markers = true;       // from the title screen: the head markers
    bool resultScreen = true;  // from the title screen: the result screen
    // The game's sound, on or muted, for the mixer to read when there is one.
    bool sound = true;

    bool operator==(const Settings&) const = default;
};

// Reads the text of a settings file into `settings`, over the values it already
// holds; false with error set to what is wrong ("line 3: unknown setting 'x'",
// "empty") when anything is (then `settings` is left as it was).
bool parseSettings(std::string_view text, Settings& settings, std::string& error);

// The text of a settings file that parses back to `settings`.
std::string formatSettings(const Settings& settings);

// Whether the two players' keys can play: each one a key a player may choose,
// the two different. Empty when they can, else why not.
std::string checkPlayerKeys(int firstKey, int secondKey);
