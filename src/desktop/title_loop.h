#pragma once
// --title: the title screen, the game chosen on it, and the title screen again.
// Behind the menu the computer plays itself (the attract mode, seeded from the
// clock, neither recorded nor kept) until a choice is made; the game chosen is
// played as playGame plays the same options from the command line, starting the
// program afresh with its own seed, and Escape in it comes back here. Escape on
// the menu, or closing the window, ends the program.
#include "desktop/game_options.h"
#include "settings/settings_file.h"
#include "sound/sound_output.h"

// Returns the exit status: 0 after quitting, 128 + the signal after Ctrl-C, kill or a closed
// terminal. The games sound on `sound`; the menu and the attract game are silent.
int runTitleScreen(const GameOptions& started, const LoadedSettings& loaded, SoundOutput& sound);
