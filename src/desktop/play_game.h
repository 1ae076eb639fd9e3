#pragma once
// One game as the options describe it, from the command line or the title
// screen alike: played live (two players, the computer, a recording made or
// watched, a trace written, what is shown over the picture, the match kept)
// or over the network. Every game starts the program afresh with its seed, so
// that it records and replays as a run of its own.
#include "desktop/game_options.h"
#include "sound/sound_output.h"

// Plays until the game ends (Escape, or the recording's end while watching) and
// returns the exit status; a refusal (a file that cannot be read or written)
// says why in one line and returns status 2 before the game starts, leaving a
// title screen to show it and stay. A game played or
// watched in the window sounds on `sound`, the run's one sound card.
int playGame(const GameOptions& options, SoundOutput& sound);

// The "# mode" line of a kept match of these computer sides: "two-players",
// "computer-2-hard", "computer-both-normal", "computer-both-easy-hard".
std::string keptModeOf(const ComputerSides& sides);
