#pragma once
// Which players the computer plays, and how well: the value of --computer,
//   1|2|both[:easy|normal|hard]
// given once or, for one player each, twice.
#include "computer/computer_player.h"

#include <string>

struct ComputerSides {
    bool plays[playerCount] = {};
    ComputerLevel level[playerCount] = {ComputerLevel::normal, ComputerLevel::normal};

    bool any() const { return plays[0] || plays[1]; }
};

// Adds one --computer value to players; on failure sets error to one line saying what is wrong.
bool addComputerSide(const std::string& value, ComputerSides& players, std::string& error);
