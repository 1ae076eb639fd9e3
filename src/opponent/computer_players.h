#pragma once
// Which players the computer plays, and how well: the value of --computer,
//   1|2|both[:easy|normal|hard]
// given once or, for one player each, twice.
#include "opponent/opponent.h"

#include <string>

struct ComputerPlayers {
    bool plays[playerCount] = {};
    OpponentLevel level[playerCount] = {OpponentLevel::normal, OpponentLevel::normal};

    bool any() const { return plays[0] || plays[1]; }
};

// Adds one --computer value to players; on failure sets error to one line saying what is wrong.
bool addComputerPlayer(const std::string& value, ComputerPlayers& players, std::string& error);
