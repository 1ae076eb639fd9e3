#pragma once
// Matches laid out by hand for the computer player's tests.
#include "match/game_state.h"
#include "match/match.h"

#include <cstdint>
#include <memory>

// A player at rest at a pixel, with `count` followers sitting on its head.
inline void setUpPlayer(Player& player, int32_t px, int32_t py, int32_t count, double damage)
{
    player.reset();
    player.setRadius(10);
    player.spawnFollowers(count);
    player.placeAt(px, py);
    player.damage = damage;
}

// A match in play with its two players, laid out by the caller.
inline GameState matchInPlay()
{
    GameState game;
    game.state = MatchState::Playing;
    game.players = std::make_unique<Player[]>(playerCount);
    return game;
}
