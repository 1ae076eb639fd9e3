/*
 * Wraps a platform so that input is read from it first and the keys of computer-played players are
 * then replaced by their opponents' decisions.
 */
#include "opponent/computer_input.h"

#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"

ComputerInput::ComputerInput(const Platform& innerPlatform, const ComputerPlayers& players, uint32_t seed)
    : inner(innerPlatform)
{
    for (int i = 0; i < playerCount; ++i) {
        if (players.plays[i])
            opponents[i].emplace(i, players.level[i], seed);
    }
}

Platform ComputerInput::platform()
{
    Platform wrapped = passThrough(this);
    // The lambda captures nothing and finds its object through self, so this ComputerInput must
    // outlive the returned platform.
    wrapped.readInput = [](void* self, const GameState& game) {
        return static_cast<ComputerInput*>(self)->readInput(game);
    };
    return wrapped;
}

FrameInput ComputerInput::readInput(const GameState& game)
{
    FrameInput input = inner.readInput(inner.context, game);
    for (std::optional<Opponent>& opponent : opponents) {
        // Ask once per frame: keyFor advances the opponent's plan and delay.
        if (opponent)
            input.setHeld(opponent->player(), opponent->keyFor(game, frameCounter));
    }
    return input;
}
