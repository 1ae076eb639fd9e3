/*
 * Overrides the keys of computer-played sides in the input read from the wrapped platform; the
 * rest of that input passes through.
 */
#include "computer/computer_input.h"

#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"

ComputerInput::ComputerInput(const Platform& innerPlatform, const ComputerSides& sides, uint32_t seed)
    : inner(innerPlatform)
{
    for (int i = 0; i < playerCount; ++i) {
        // A slot left empty keeps that player's own key.
        if (sides.plays[i])
            computers[i].emplace(i, sides.level[i], seed);
    }
}

Platform ComputerInput::platform()
{
    Platform wrapped = passThrough(this);
    wrapped.readInput = [](void* self, const GameState& game) {
        return static_cast<ComputerInput*>(self)->readInput(game);
    };
    return wrapped;
}

FrameInput ComputerInput::readInput(const GameState& game)
{
    FrameInput input = inner.readInput(inner.context, game);
    for (std::optional<ComputerPlayer>& computer : computers) {
        // keyFor advances the plan's age and any delayed keys, so read once per frame.
        if (computer)
            input.setHeld(computer->player(), computer->keyFor(game, frameCounter));
    }
    return input;
}
