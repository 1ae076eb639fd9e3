#pragma once
// The seed and the frame count that a recording gives when the command line does not.
#include "replay/key_script.h"
#include "replay_cli/command_line.h"

#include <string>

// Fills in what the command line left out from the script's recording lines; an
// option given on the command line wins. On failure returns false and sets error
// to one line saying what is still missing.
bool completeFromScript(ReplayOptions& options, const KeyScript& script, std::string& error);
