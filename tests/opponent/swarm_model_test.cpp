// The look-ahead's model of the play: a rival's follower strikes the looking
// player's head exactly within reach, whether it sits alone or at the edge of a
// swarm that stretches away from the head.
#include "opponent/swarm_model.h"

#include "core/geometry.h"
#include "match/match.h"
#include "players/motion_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int32_t headX = 500;
constexpr int32_t headY = 384;

// Our head (player 0) rests at (headX, headY), its one follower far off. The
// rival holds its key, so its followers keep still: the first sits `distance`
// pixels from our head in direction (stepX, stepY), and the rest of its swarm
// lies 100 pixels further out the same way.
GameState strikeFrom(int32_t stepX, int32_t stepY, int32_t distance, int32_t crowd)
{
    GameState game;
    game.state = MatchState::Playing;
    game.players = std::make_unique<Player[]>(playerCount);
    Player& me = game.players[0];
    me.reset();
    me.setRadius(10);
    me.spawnFollowers(1);
    me.placeAt(headX, headY);
    me.follower(0).x = toEighths(900);
    me.follower(0).y = toEighths(700);
    Player& rival = game.players[1];
    rival.reset();
    rival.setRadius(10);
    rival.spawnFollowers(1 + crowd);
    rival.placeAt(150, 150);
    for (int32_t f = 0; f <= crowd; ++f) {
        Mote& follower = rival.follower(f);
        const int32_t out = distance + (f == 0 ? 0 : 100 + f);
        follower.x = toEighths(headX + stepX * out);
        follower.y = toEighths(headY + stepY * out);
        follower.vx = 0;
        follower.vy = 0;
    }
    return game;
}

}  // namespace

TEST(SwarmModel, RivalFollowerStrikesExactlyWithinReachOnEverySide)
{
    const int32_t directions[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}};
    for (const auto& direction : directions) {
        for (const int32_t crowd : {0, 5}) {
            for (int32_t distance = 0; distance <= 30; ++distance) {
                const int32_t dx = direction[0] * distance;
                const int32_t dy = direction[1] * distance;
                const GameState game = strikeFrom(direction[0], direction[1], distance, crowd);
                const bool held[] = {true};
                const RivalPath rival = RivalPath::play(game, 1, 1, 1, held);
                SwarmModel model = SwarmModel::of(game, 0, 1, rival);
                ModelEvents events;
                model.step(rival, false, events);
                // The rival's turn comes after our head has moved and pulsed.
                const int32_t reach = toPixels(model.me.radius) + hitReach;
                const int32_t apart =
                    std::max(std::abs(toPixels(model.me.x) - (headX + dx)), std::abs(toPixels(model.me.y) - (headY + dy)));
                const int32_t struck = crowd + 1 - model.rivalLeft;
                EXPECT_EQ(struck, apart < reach ? 1 : 0)
                    << "direction (" << direction[0] << ", " << direction[1] << "), " << distance
                    << " pixels, crowd " << crowd << ", reach " << reach;
            }
        }
    }
}
