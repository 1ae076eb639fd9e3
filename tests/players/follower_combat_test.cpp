/*
 * Checks how a follower moves and what happens when it strikes a rival's head. The random stream
 * is shared state: a movement test works out the jitter bits from a seed, sets that seed again
 * right before moveFollower, and writes the expected motion with those bits. The engage tests need
 * no seed: they place a rival, aim one follower at it, and read the swarm and both damages
 * afterwards. Positions are in eighths of a pixel, so 4000 is pixel 500.
 */
#include "core/random.h"
#include "motion.h"
#include "players/player.h"
#include "support/random_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// The six bits b1..b6 that a moveFollower call takes after seedRandom(seed).
std::array<int, 6> bitsFrom(unsigned seed)
{
    // An odd draw gives the bit 1. Bits 0 and 1 are added to x and y; bit 2 minus bit 3 changes vx
    // and bit 4 minus bit 5 changes vy, each by -1, 0 or 1.
    const std::vector<int> draws = drawsFrom(seed, 6);
    std::array<int, 6> bits{};
    for (int i = 0; i < 6; ++i)
        bits[i] = draws[i] % 2;
    return bits;
}

TEST(MoveFollower, StepsWithJitterInDrawOrderAndTakesSixDraws)
{
    // Head far to the right and below: when attracted, vx 5 gains 1 and vy -7 gains 1 plus 1 braking.
    struct Case {
        bool attract;
        int32_t vxBeforeJitter;
        int32_t vyBeforeJitter;
    };
    for (const Case c : {Case{false, 5, -7}, Case{true, 6, -5}}) {
        for (unsigned seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "attract " << c.attract << ", seed " << seed);
            Player player;
            player.x = 7000;
            player.y = 5000;
            player.addFollower(moteAt({4000, 3000, 5, -7}));
            const std::array<int, 6> b = bitsFrom(seed);
            seedRandom(seed);
            player.moveFollower(0, c.attract);
            EXPECT_EQ(drawsTakenSince(seed), 6);
            // The position moves by the old velocity, and the velocity jitter comes last. With
            // b[0] = 1 the follower lands at x 4006; with b[2] = 1 and b[3] = 0 an attracted one
            // leaves with vx 7.
            EXPECT_EQ(motionOf(player.follower(0)),
                      (Motion{4000 + 5 + b[0], 3000 - 7 + b[1], c.vxBeforeJitter + b[2] - b[3],
                              c.vyBeforeJitter + b[4] - b[5]}));
        }
    }
}

// A bounce negates the velocity and adds the negated value to the position, which takes back the
// velocity's part of the step but not the jitter. From 8142, vx 1 and jitter 1 lead to 8144, pixel
// 1018, which is too close to the edge at 1024; vx turns to -1 and the follower ends at 8143.
TEST(MoveFollower, BouncesOffSixPixelMarginKeepingJitter)
{
    struct Case {
        const char* name;
        Motion start;
        int b1;
        int b2;
        int32_t endX;
        int32_t endY;
        int32_t vxBeforeJitter;
        int32_t vyBeforeJitter;
    };
    const Case cases[] = {
        {"x 47 bounces back to 48", {48, 3000, -1, 0}, 0, 0, 48, 3000, 1, 0},
        {"x 48 stays", {49, 3000, -1, 0}, 0, 0, 48, 3000, -1, 0},
        {"x 8144 bounces, nothing to take back", {8143, 3000, 0, 0}, 1, 0, 8144, 3000, 0, 0},
        {"x 8144 bounces, jitter kept", {8142, 3000, 1, 0}, 1, 0, 8143, 3000, -1, 0},
        {"x 8143 stays", {8142, 3000, 1, 0}, 0, 0, 8143, 3000, 1, 0},
        {"y 47 bounces back to 48", {4000, 48, 0, -1}, 0, 0, 4000, 48, 0, 1},
        {"y 6096 bounces, jitter kept", {4000, 6094, 0, 1}, 0, 1, 4000, 6095, 0, -1},
        {"y 6095 stays", {4000, 6094, 0, 1}, 0, 0, 4000, 6095, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned seed =
            seedWhere(2, [&](const std::vector<int>& d) { return d[0] % 2 == c.b1 && d[1] % 2 == c.b2; });
        ASSERT_NE(seed, 0u);
        const std::array<int, 6> b = bitsFrom(seed);
        Player player;
        player.addFollower(moteAt(c.start));
        seedRandom(seed);
        player.moveFollower(0, false);
        EXPECT_EQ(motionOf(player.follower(0)),
                  (Motion{c.endX, c.endY, c.vxBeforeJitter + b[2] - b[3], c.vyBeforeJitter + b[4] - b[5]}));
    }
}

TEST(MoveFollower, AttractionAndBrakingTowardsHead)
{
    // Velocity towards a head that lies ahead (offset > 0), before the jitter.
    struct Case {
        int32_t velocity;
        int32_t attracted;
    };
    // Attraction adds 1 towards the head, and a velocity that still points away gets 1 more as
    // braking. So -3 becomes -2 and then -1, while -1 reaches 0 at once and isn't braked.
    const Case cases[] = {{-3, -1}, {-2, 0}, {-1, 0}, {0, 1}, {4, 5}};
    const unsigned seed = 7;
    const std::array<int, 6> b = bitsFrom(seed);
    for (const bool vertical : {false, true}) {
        for (const int side : {1, -1}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << (vertical ? "y" : "x") << " axis, head on side " << side
                                                << ", velocity " << side * c.velocity);
                Player player;
                const int32_t v = side * c.velocity;
                player.addFollower(moteAt(vertical ? Motion{4000, 3000, 0, v} : Motion{4000, 3000, v, 0}));
                (vertical ? player.y : player.x) = (vertical ? 3000 : 4000) + side * 500;
                (vertical ? player.x : player.y) = vertical ? 4000 : 3000;
                seedRandom(seed);
                player.moveFollower(0, true);
                const Mote& f = player.follower(0);
                // The other axis isn't checked: there the head is level with the start, so the
                // position jitter decides whether the follower has passed it.
                if (vertical)
                    EXPECT_EQ(f.vy, side * c.attracted + b[4] - b[5]);
                else
                    EXPECT_EQ(f.vx, side * c.attracted + b[2] - b[3]);
            }
        }
    }
}

TEST(MoveFollower, AttractionComparesEighthsNotPixels)
{
    // The head sits `ahead` eighths beyond where the follower lands, on both axes:
    // always within the same pixel.
    struct Case {
        int32_t ahead;
        int32_t vxBeforeJitter;
        int32_t vyBeforeJitter;
    };
    // An offset of 0 leaves both velocities alone, and 1 eighth is enough to attract: vx 2 becomes
    // 3, and vy -3 becomes -2 and then, by braking, -1.
    for (const Case c : {Case{0, 2, -3}, Case{1, 3, -1}}) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << "ahead " << c.ahead << ", seed " << seed);
            const std::array<int, 6> b = bitsFrom(seed);
            Player player;
            player.addFollower(moteAt({4000, 3000, 2, -3}));
            player.x = 4000 + 2 + b[0] + c.ahead;
            player.y = 3000 - 3 + b[1] + c.ahead;
            seedRandom(seed);
            player.moveFollower(0, true);
            EXPECT_EQ(player.follower(0).vx, c.vxBeforeJitter + b[2] - b[3]);
            EXPECT_EQ(player.follower(0).vy, c.vyBeforeJitter + b[4] - b[5]);
        }
    }
}

TEST(MoveFollower, AttractionMeasuredAfterBounce)
{
    const unsigned seed = seedWhere(2, [](const std::vector<int>& d) { return d[0] % 2 == 0 && d[1] % 2 == 0; });
    ASSERT_NE(seed, 0u);
    const std::array<int, 6> b = bitsFrom(seed);
    Player player;
    // The follower steps to 47 and bounces back to 48, now one eighth right of the head.
    player.x = 47;
    player.y = 3000;
    player.addFollower(moteAt({48, 3000, -1, 0}));
    seedRandom(seed);
    player.moveFollower(0, true);
    EXPECT_EQ(player.follower(0).x, 48);
    // The bounce turns vx to 1, then the offset 47 - 48 = -1 pulls it to 0. Measured at 47, before
    // the bounce, the offset would be 0 and nothing would pull.
    EXPECT_EQ(player.follower(0).vx, 0 + b[2] - b[3]);
}

// A rival head at pixel (500, 300) with a 10-pixel ring; a few eighths off the
// pixel's corner, which the shift drops.
void placeRival(Player& rival)
{
    rival.x = 500 * 8 + 7;
    rival.y = 300 * 8 + 3;
    rival.radius = 80;
}

TEST(Engage, HitsWithinSquareOfRadiusPlusFivePixels)
{
    struct Case {
        int pixelX;
        int pixelY;
        bool hit;
    };
    // The reach is 10 + 5 = 15 pixels, and both distances must be less: 514 is 14 away and hits,
    // 515 misses. The corner (514, 314) hits although it is almost 20 pixels away in a straight
    // line.
    const Case cases[] = {
        {514, 300, true},  {515, 300, false}, {514, 314, true},  {486, 286, true},
        {485, 300, false}, {500, 285, false}, {500, 315, false}, {515, 315, false},
    };
    const Motion ahead = {100, 100, 1, 1};
    const Motion behind = {200, 200, 2, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "follower at pixel (" << c.pixelX << ", " << c.pixelY << ")");
        Player rival;
        placeRival(rival);
        Player attacker;
        attacker.addFollower(moteAt(ahead));
        // The extra 5 eighths must not count. At pixel 515 the follower is 4125 - 4007 = 118
        // eighths from the head, less than the reach of 120, yet it misses because whole pixels
        // are compared.
        attacker.addFollower(moteAt({c.pixelX * 8 + 5, c.pixelY * 8 + 5, 0, 0}));
        attacker.addFollower(moteAt(behind));
        attacker.engage(1, rival);
        if (c.hit) {
            ASSERT_EQ(attacker.getFollowerCount(), 2);
            EXPECT_EQ(motionOf(attacker.follower(0)), ahead);
            EXPECT_EQ(motionOf(attacker.follower(1)), behind);
            EXPECT_EQ(rival.damage, 2.0);
        } else {
            EXPECT_EQ(attacker.getFollowerCount(), 3);
            EXPECT_EQ(rival.damage, 0.0);
        }
    }
}

// A hit spends the follower, the rival takes 2 and the attacker mends 2; spending
// the last follower leaves an empty swarm.
TEST(Engage, HitMovesDamageAndMending)
{
    struct Case {
        const char* name;
        double rivalDamage;
        double ownDamage;
        bool rivalCharged;
        bool attackerCharged;
        bool lastFollower;  // the hitting follower is the attacker's only one
        double rivalAfter;
        double ownAfter;
    };
    // A charged rival takes no damage and the attacker mends nothing, so 6 and 4 stay, but the
    // follower is still spent. The attacker's own charge makes no difference. Own damage of 0
    // stays 0 rather than falling to -2.
    const Case cases[] = {
        {"rival 18, own 4", 18.0, 4.0, false, false, false, 20.0, 2.0},
        {"own damage 0 stays 0", 6.0, 0.0, false, false, false, 8.0, 0.0},
        {"charged rival takes nothing", 6.0, 4.0, true, false, false, 6.0, 4.0},
        {"charged attacker hits as usual", 6.0, 4.0, false, true, false, 8.0, 2.0},
        {"hit with the last follower", 0.0, 0.0, false, false, true, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player rival;
        placeRival(rival);
        rival.damage = c.rivalDamage;
        rival.charged = c.rivalCharged;
        rival.spawnFollowers(2);
        Player attacker;
        attacker.damage = c.ownDamage;
        attacker.charged = c.attackerCharged;
        if (!c.lastFollower)
            attacker.addFollower(moteAt({100, 100, 0, 0}));
        attacker.addFollower(moteAt({rival.x, rival.y, 0, 0}));
        attacker.engage(c.lastFollower ? 0 : 1, rival);
        EXPECT_EQ(attacker.getFollowerCount(), c.lastFollower ? 0 : 1);
        EXPECT_EQ(rival.getFollowerCount(), 2);
        EXPECT_EQ(rival.damage, c.rivalAfter);
        EXPECT_EQ(attacker.damage, c.ownAfter);
    }
}

}  // namespace
