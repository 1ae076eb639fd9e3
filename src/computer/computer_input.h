#pragma once
// The computer's keys in the one input of the frame: a platform built around
// another that reads that platform's input, then sets the key of each player
// the computer plays to its decision. The rules never learn who pressed.
#include "computer/computer_player.h"
#include "computer/computer_sides.h"
#include "platform/platform.h"

#include <cstdint>
#include <optional>

class ComputerInput {
public:
    ComputerInput(const Platform& innerPlatform, const ComputerSides& sides, uint32_t seed);

    Platform platform();

    // The frame's input: the inner platform's, with the computer's keys in place of those it plays.
    FrameInput readInput(const GameState& game);

    const Platform inner;

private:
    std::optional<ComputerPlayer> computers[playerCount];
};
