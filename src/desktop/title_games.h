#pragma once
// The game that a choice on the title screen starts, described as the command
// line would describe it (and checked by the same reading of options, so that a
// game from the title screen is the game of those options), with the settings
// and the options that the title screen itself was started with.
#include "desktop/game_options.h"
#include "settings/settings.h"
#include "title/title_menu.h"

#include <string>
#include <vector>

// The options a choice stands for, as arguments: {"--computer", "2:hard"}.
std::vector<std::string> titleGameArguments(const TitleChoice& choice);

// The game's options; false with error set to one line when what was typed cannot be used.
bool titleGameOptions(const TitleChoice& choice, const Settings& settings, const GameOptions& started,
                      GameOptions& game, std::string& error);
