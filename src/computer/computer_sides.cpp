/*
 * Splits a --computer value at its first colon into who and level, and enters that level for each
 * player named. The caller's players carries over between calls, so a second value may add the
 * other player.
 */
#include "computer/computer_sides.h"

#include "io/quote.h"

bool addComputerSide(const std::string& value, ComputerSides& players, std::string& error)
{
    const size_t colon = value.find(':');
    const std::string who = value.substr(0, colon);
    ComputerLevel level = ComputerLevel::normal;
    // Without a colon, find gives npos, so who is the whole value and the level stays normal.
    if (colon != std::string::npos && !parseComputerLevel(value.substr(colon + 1), level)) {
        error = "--computer: the level is easy, normal or hard, not " + quoted(value.substr(colon + 1));
        return false;
    }
    bool chosen[playerCount] = {who == "1" || who == "both", who == "2" || who == "both"};
    if (!chosen[0] && !chosen[1]) {
        error = "--computer takes 1, 2 or both, with :easy, :normal or :hard after it, not " + quoted(value);
        return false;
    }
    for (int i = 0; i < playerCount; ++i) {
        if (!chosen[i])
            continue;
        if (players.plays[i]) {
            error = "--computer names player " + std::to_string(i + 1) + " twice";
            return false;
        }
        players.plays[i] = true;
        players.level[i] = level;
    }
    return true;
}
