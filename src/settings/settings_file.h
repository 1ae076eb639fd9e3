#pragma once
// Where the settings live ($XDG_CONFIG_HOME/ringmote/settings, by default
// ~/.config/ringmote/settings), read at start-up and written when the player
// changes them: whole, through a temporary file renamed into place.
#include "settings/settings.h"

#include <string>

// The settings file's path from the environment; empty when neither
// XDG_CONFIG_HOME nor HOME names a folder.
std::string settingsPath();

// What reading the settings file found.
struct LoadedSettings {
    Settings settings;      // the file's, or the defaults
    bool fromFile = false;  // false: there was no file, or a bad one
    std::string problem;    // one line naming a bad or unreadable file; empty when none
};

// Reads the file at path: a missing file gives the defaults quietly; a bad or
// unreadable one gives the defaults with `problem` saying which file and why.
LoadedSettings loadSettings(const std::string& path);

// Writes the settings over the file at path, creating its folder if need be;
// false with error set to one line. A file that was bad is kept beside it, as
// PATH.bad, rather than lost.
bool saveSettings(const std::string& path, const Settings& settings, bool replacingBadFile, std::string& error);
