// The look-ahead's model of the play: a rival's follower strikes the looking
// player's head exactly within reach, whether it sits alone or at the edge of a
// swarm that stretches away from the head; a pickup goes to the head that
// reaches it, the lower index on a tie.
#include "computer/swarm_model.h"

#include "core/geometry.h"
#include "match/match.h"
#include "players/motion_rules.h"
#include "support/match_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t headX = 500;
constexpr int32_t headY = 384;

// Our head (player 0) rests at (headX, headY), its one follower far off. The
// rival holds its key, so its followers keep still: the first sits `distance`
// pixels from our head in direction (stepX, stepY), and the rest of its swarm
// lies 100 pixels further out the same way.
GameState strikeFrom(int32_t stepX, int32_t stepY, int32_t distance, int32_t crowd)
{
    GameState game = matchInPlay();
    setUpPlayer(game.players[0], headX, headY, 1, 0.0);
    game.players[0].follower(0).x = toEighths(900);
    game.players[0].follower(0).y = toEighths(700);
    Player& rival = game.players[1];
    setUpPlayer(rival, 150, 150, 1 + crowd, 0.0);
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
                const int32_t reach = toPixels(model.me.head.radius) + hitReach;
                const int32_t apart = std::max(std::abs(toPixels(model.me.head.x) - (headX + dx)),
                                               std::abs(toPixels(model.me.head.y) - (headY + dy)));
                const int32_t struck = crowd + 1 - model.rivalLeft;
                EXPECT_EQ(struck, apart < reach ? 1 : 0)
                    << "direction (" << direction[0] << ", " << direction[1] << "), " << distance << " pixels, crowd "
                    << crowd << ", reach " << reach;
            }
        }
    }
}

TEST(SwarmModel, PickupGoesToTheHeadThatReachesItTheLowerIndexOnATie)
{
    struct Case {
        const char* name;
        int me;
        int32_t rivalX;   // our head rests at headX
        int32_t pickupX;  // the pickup keeps still on the heads' row
        int32_t kind;
        int recruits;
        int mends;
        int32_t rivalDamage;  // after the frame; both players start with 4
    };
    const Case cases[] = {
        {"a white pickup on our head recruits", 0, 800, headX, 0, 1, 0, 4},
        {"a pink pickup on our head mends us", 1, 800, headX, 1, 0, 1, 4},
        {"a pink pickup on the rival's head mends the rival", 0, 800, 800, 1, 0, 0, 2},
        {"a pickup out of both reaches stays", 0, 800, 650, 1, 0, 0, 4},
        {"on a tie player 0 takes it: us", 0, headX + 40, headX + 20, 1, 0, 1, 4},
        {"on a tie player 0 takes it: the rival", 1, headX + 40, headX + 20, 1, 0, 0, 2},
    };
    for (const Case& c : cases) {
        GameState game = matchInPlay();
        game.pickups.resetPickups();
        setUpPlayer(game.players[c.me], headX, headY, 10, 4.0);
        setUpPlayer(game.players[1 - c.me], c.rivalX, headY, 10, 4.0);
        Mote& pickup = game.pickups.slot(3);
        pickup = Mote{};
        pickup.x = toEighths(c.pickupX);
        pickup.y = toEighths(headY);
        pickup.kind = c.kind;
        const bool letGo[] = {false};
        const RivalPath rival = RivalPath::play(game, 1 - c.me, 1, 1, letGo);
        SwarmModel model = SwarmModel::of(game, c.me, 1, rival);
        ModelEvents events;
        model.step(rival, false, events);
        EXPECT_EQ(events.recruits, c.recruits) << c.name;
        EXPECT_EQ(events.mends, c.mends) << c.name;
        EXPECT_EQ(model.me.damage, c.mends == 1 ? 2 : 4) << c.name;
        EXPECT_EQ(model.rivalDamage, c.rivalDamage) << c.name;
        EXPECT_EQ(model.me.followerCount, 10 + c.recruits) << c.name;
        EXPECT_EQ(model.pickupCount, c.recruits + c.mends + (c.rivalDamage == 2 ? 1 : 0) == 0 ? 1 : 0) << c.name;
    }
}

TEST(SwarmModel, JitterOffIsTheExactModelAndOnTurnsSomeNearMissesIntoStrikes)
{
    // Both players hold their keys over 16 frames, so every follower keeps its
    // speed: our head rests on its one follower, and one rival follower rests
    // `distance` pixels to its left, where the rules' jitter nudges it our way.
    constexpr int frames = 16;
    bool held[frames];
    std::fill(held, held + frames, true);
    const auto strikes = [&](int32_t distance, uint32_t seed) {
        GameState game = strikeFrom(-1, 0, distance, 0);
        setUpPlayer(game.players[0], headX, headY, 1, 0.0);
        const RivalPath rival = RivalPath::play(game, 1, 1, frames, held, ModelJitter(seed));
        SwarmModel model = SwarmModel::of(game, 0, 1, rival);
        model.jitter = ModelJitter(seed == 0 ? 0 : seed + 1000);
        ModelEvents events;
        for (int t = 0; t < frames; ++t)
            model.step(rival, true, events);
        return 1 - model.rivalLeft;
    };
    // Seeded with 0 the jitter is off: the rival's swarm moves exactly as without it.
    const GameState game = strikeFrom(-1, 0, 20, 0);
    const RivalPath exact = RivalPath::play(game, 1, 1, frames, held);
    const RivalPath off = RivalPath::play(game, 1, 1, frames, held, ModelJitter(0));
    const RivalPath on = RivalPath::play(game, 1, 1, frames, held, ModelJitter(1));
    EXPECT_EQ(off.followerX[frames - 1][0], exact.followerX[frames - 1][0]);
    EXPECT_EQ(off.followerY[frames - 1][0], exact.followerY[frames - 1][0]);
    EXPECT_NE(on.followerX[frames - 1][0] * 10000 + on.followerY[frames - 1][0],
              exact.followerX[frames - 1][0] * 10000 + exact.followerY[frames - 1][0]);

    // The nearest distance from which the exact model never strikes...
    int32_t nearMiss = 0;
    while (nearMiss < 40 && strikes(nearMiss, 0) > 0)
        ++nearMiss;
    ASSERT_GT(nearMiss, 0);
    ASSERT_LT(nearMiss, 40);
    // ...strikes in some jittered replays.
    int struck = 0;
    for (uint32_t seed = 1; seed <= 32; ++seed)
        struck += strikes(nearMiss, seed);
    EXPECT_GT(struck, 0) << "from " << nearMiss << " pixels";
}

TEST(SwarmModel, ALineIsSettledOnlyWhenTheOtherPlayerCanNoLongerGoOut)
{
    // A player is marked out on its own next turn: one out by damage (or with no
    // followers) still strikes until then, so a line is not settled while the
    // other one is out and this one is only on its way out.
    struct Case {
        const char* name;
        bool meAlive;
        int32_t meDamage;
        int32_t meFollowers;
        bool rivalAlive;
        int32_t rivalDamage;
        int32_t rivalLeft;
        bool settled;
    };
    const Case cases[] = {
        {"both in play", true, 18, 3, true, 18, 3, false},
        {"we are out, the rival safe", false, 20, 0, true, 18, 3, true},
        {"we are out, the rival at 20 damage", false, 20, 0, true, 20, 3, false},
        {"we are out, the rival with no followers", false, 20, 0, true, 10, 0, false},
        {"the rival is out, we are safe", true, 18, 3, false, 20, 3, true},
        {"the rival is out, we are at 20 damage", true, 20, 3, false, 20, 3, false},
        {"the rival is out, we have no followers", true, 10, 0, false, 20, 3, false},
        {"both out", false, 20, 0, false, 20, 0, true},
    };
    for (const Case& c : cases) {
        SwarmModel model;
        model.me.alive = c.meAlive;
        model.me.damage = c.meDamage;
        model.me.followerCount = c.meFollowers;
        model.rivalAlive = c.rivalAlive;
        model.rivalDamage = c.rivalDamage;
        model.rivalLeft = c.rivalLeft;
        EXPECT_EQ(model.settled(), c.settled) << c.name;
    }
}
