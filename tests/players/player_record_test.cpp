/*
 * Checks what a Player holds and how its simple operations change it: start values, reset,
 * placing, the swarm, damage, charge and copying. Two helpers turn a list of motions into a swarm
 * and back, so a whole swarm is compared in one step, order included. Each test builds its own
 * players and no random draws are involved. Order matters within a test: spawnFollowers puts the
 * motes where the head is at that moment, so the head is positioned first.
 */
#include "motion.h"
#include "players/player.h"

#include <gtest/gtest.h>

#include <array>
#include <type_traits>
#include <vector>

namespace {

std::vector<Motion> swarmOf(const Player& player)
{
    std::vector<Motion> swarm;
    for (int32_t i = 0; i < player.getFollowerCount(); ++i) {
        const Mote& f = player.follower(i);
        swarm.push_back(motionOf(f));
    }
    return swarm;
}

void giveSwarm(Player& player, const std::vector<Motion>& swarm)
{
    // A count of 0 empties the swarm, so the motions given here replace what was there before
    // instead of joining it.
    player.spawnFollowers(0);
    for (const Motion& motion : swarm)
        player.addFollower(moteAt(motion));
}

TEST(PlayerRecord, FreshPlayerHasStartValues)
{
    const Player player;
    EXPECT_EQ(player.getFollowerCount(), 0);
    EXPECT_EQ(player.getColour(), 0u);
    EXPECT_EQ(player.damageLevel(), 0);
    EXPECT_EQ(player.damage, 0.0);
    EXPECT_FALSE(player.charged);
    EXPECT_TRUE(player.alive);
    EXPECT_TRUE(player.growing);
    EXPECT_EQ(player.radius, 0);
    EXPECT_EQ(player.baseRadius, 0);
    EXPECT_EQ(player.radiusSpeed, 0);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    EXPECT_EQ(player.vx, 0);
    EXPECT_EQ(player.vy, 0);
}

TEST(PlayerRecord, ResetRestoresStartValuesButKeepsSwarmAndKey)
{
    Player player;
    const std::vector<Motion> swarm = {{8, 16, 1, 2}, {24, 32, -3, 4}, {40, 48, 5, -6}};
    giveSwarm(player, swarm);
    // The key and the swarm are what reset must leave alone; the fields set below all differ from
    // their start values, so one that reset missed would show.
    player.key = 13;
    player.x = 800;
    player.y = 3072;
    player.vx = 7;
    player.vy = -7;
    player.baseRadius = 80;
    player.radius = 95;
    player.radiusSpeed = -3;
    player.growing = false;
    player.colour = 0x123456;
    player.damage = 6.0;
    player.charged = true;
    player.alive = false;

    player.reset();

    EXPECT_EQ(swarmOf(player), swarm);
    EXPECT_EQ(player.key, 13);
    EXPECT_FALSE(player.charged);
    EXPECT_TRUE(player.alive);
    EXPECT_TRUE(player.growing);
    EXPECT_EQ(player.damage, 0.0);
    EXPECT_EQ(player.colour, 0u);
    EXPECT_EQ((Motion{player.x, player.y, player.vx, player.vy}), (Motion{0, 0, 0, 0}));
    EXPECT_EQ(player.baseRadius, 0);
    EXPECT_EQ(player.radius, 0);
    EXPECT_EQ(player.radiusSpeed, 0);
}

TEST(PlayerRecord, SetRadiusStoresEighthsAndTakesNegativeAsZero)
{
    struct Case {
        int32_t pixels;
        int32_t eighths;
    };
    // Pixels are multiplied by 8, and both the current and the base radius take the result: 10
    // becomes 80. For -4 the result is 0, not -32.
    for (const Case c : {Case{10, 80}, Case{-4, 0}, Case{0, 0}, Case{1, 8}}) {
        SCOPED_TRACE(c.pixels);
        Player player;
        player.radiusSpeed = 5;
        player.growing = false;
        player.setRadius(c.pixels);
        EXPECT_EQ(player.radius, c.eighths);
        EXPECT_EQ(player.baseRadius, c.eighths);
        // The pulse state is left alone.
        EXPECT_EQ(player.radiusSpeed, 5);
        EXPECT_FALSE(player.growing);
    }
}

TEST(PlayerRecord, SetVelocityStoresUnscaled)
{
    Player player;
    player.setVelocity(-3, 17);
    // Unlike placeAt and setRadius, this takes eighths: -3 stays -3 and doesn't become -24.
    EXPECT_EQ(player.vx, -3);
    EXPECT_EQ(player.vy, 17);
}

TEST(PlayerRecord, SpawnFollowersReplacesSwarmWithRestingMotesAtHead)
{
    Player player;
    // Two moving motes are there beforehand, so appending would leave 12 followers instead of 10,
    // and a kept velocity would show up as well.
    giveSwarm(player, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    player.x = 800;
    player.y = 3072;
    player.spawnFollowers(10);
    EXPECT_EQ(swarmOf(player), std::vector<Motion>(10, Motion{800, 3072, 0, 0}));
}

TEST(PlayerRecord, SpawnFollowersWithNonPositiveCountEmptiesSwarm)
{
    for (const int32_t count : {0, -3}) {
        SCOPED_TRACE(count);
        Player player;
        player.spawnFollowers(4);
        player.spawnFollowers(count);
        EXPECT_EQ(player.getFollowerCount(), 0);
    }
}

// placeAt takes pixels, carries the whole swarm along and keeps every velocity;
// a negative argument leaves its axis alone, and 0 is a position like any other.
TEST(PlayerRecord, PlaceAtCarriesSwarmAndLeavesNegativeAxisAlone)
{
    // The column and row are in pixels, while the expected head and swarm are in eighths.
    struct Placement {
        int32_t column;
        int32_t row;
        Motion head;
        std::vector<Motion> swarm;
    };
    struct Case {
        const char* name;
        Motion head;
        std::vector<Motion> swarm;
        std::vector<Placement> placements;
    };
    std::vector<Motion> movingSwarm;
    std::vector<Motion> movingSwarmPlaced;
    for (int32_t i = 0; i < 10; ++i) {
        movingSwarm.push_back({0, 0, i, -i});
        movingSwarmPlaced.push_back({800, 3072, i, -i});
    }
    // Placements run one after another on the same player, so each starts from the result of the
    // last. In the second case (-1, 5) sets y to 40 and leaves x at 16 for the head and at 1, 2
    // and 3 for the followers; then (7, -1) sets x to 56 for all of them and leaves y at 40.
    const Case cases[] = {
        {"carries the swarm, keeps velocities",
         {0, 0, 3, -2},
         movingSwarm,
         {{100, 384, {800, 3072, 3, -2}, movingSwarmPlaced}}},
        {"negative argument leaves its axis alone",
         {16, 24, 0, 0},
         {{1, 100, 0, 0}, {2, 200, 0, 0}, {3, 300, 0, 0}},
         {{-1, 5, {16, 40, 0, 0}, {{1, 40, 0, 0}, {2, 40, 0, 0}, {3, 40, 0, 0}}},
          {7, -1, {56, 40, 0, 0}, {{56, 40, 0, 0}, {56, 40, 0, 0}, {56, 40, 0, 0}}}}},
        {"zero is a position",
         {16, 24, 0, 0},
         {{1, 100, 0, 0}, {2, 200, 0, 0}},
         {{0, 0, {0, 0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player player;
        giveSwarm(player, c.swarm);
        player.x = c.head[0];
        player.y = c.head[1];
        player.setVelocity(c.head[2], c.head[3]);
        for (const Placement& placement : c.placements) {
            SCOPED_TRACE(testing::Message() << "placeAt(" << placement.column << ", " << placement.row << ")");
            player.placeAt(placement.column, placement.row);
            EXPECT_EQ((Motion{player.x, player.y, player.vx, player.vy}), placement.head);
            EXPECT_EQ(swarmOf(player), placement.swarm);
        }
    }
}

TEST(PlayerRecord, RemoveFollowerClosesGapInOrder)
{
    const Motion a = {1, 10, 100, 1000};
    const Motion b = {2, 20, 200, 2000};
    const Motion c = {3, 30, 300, 3000};
    struct Case {
        int32_t index;
        std::vector<Motion> left;
    };
    // Removing index 0 must leave b before c. Filling the gap with the last follower would give c
    // before b, which the comparison rejects.
    const Case cases[] = {{1, {a, c}}, {0, {b, c}}, {2, {a, b}}};
    for (const Case& removal : cases) {
        SCOPED_TRACE(removal.index);
        Player player;
        giveSwarm(player, {a, b, c});
        player.removeFollower(removal.index);
        EXPECT_EQ(player.getFollowerCount(), 2);
        EXPECT_EQ(swarmOf(player), removal.left);
    }
}

TEST(PlayerRecord, RemovingOnlyFollowerEmptiesSwarm)
{
    Player player;
    player.spawnFollowers(1);
    player.removeFollower(0);
    EXPECT_EQ(player.getFollowerCount(), 0);
}

TEST(PlayerRecord, AddFollowerAppendsInCallOrder)
{
    Player player;
    player.x = 8;
    player.y = 8;
    player.spawnFollowers(2);
    const Mote first = moteAt({5, 6, 7, 8});
    // Negative coordinates must come back unchanged: addFollower stores the mote as given and
    // doesn't move it onto the map or to the head.
    const Mote second = moteAt({-1, -2, -3, -4});
    player.addFollower(first);
    player.addFollower(second);
    EXPECT_EQ(swarmOf(player), (std::vector<Motion>{{8, 8, 0, 0}, {8, 8, 0, 0}, {5, 6, 7, 8}, {-1, -2, -3, -4}}));
}

TEST(PlayerRecord, MendTakesTwoOnlyFromPositiveDamage)
{
    struct Case {
        double before;
        double after;
    };
    // Each call takes 2, and damage of 0 stays there, so mending can't build up a reserve below 0.
    for (const Case c : {Case{0.0, 0.0}, Case{2.0, 0.0}, Case{6.0, 4.0}}) {
        SCOPED_TRACE(c.before);
        Player player;
        player.damage = c.before;
        player.mend();
        EXPECT_EQ(player.damage, c.after);
    }
}

TEST(PlayerRecord, DamageLevelTruncatesTowardZero)
{
    struct Case {
        double damage;
        int32_t level;
    };
    // The fraction is dropped, not rounded: 19.99 reads as 19, and 20 shows only once the damage
    // has really reached it.
    for (const Case c : {Case{20.0, 20}, Case{0.0, 0}, Case{3.75, 3}, Case{19.99, 19}}) {
        SCOPED_TRACE(c.damage);
        Player player;
        player.damage = c.damage;
        EXPECT_EQ(player.damageLevel(), c.level);
    }
}

TEST(PlayerRecord, ChargeTwiceStaysCharged)
{
    Player player;
    player.charge();
    // A second charge must not switch the first one off.
    player.charge();
    EXPECT_TRUE(player.charged);
}

}  // namespace

// A copy owns a swarm of its own, exactly as large: changing either leaves the other alone,
// and assigning over a swarm of another size (larger, smaller, none) takes the new size.
TEST(PlayerRecord, CopiesOwnTheirOwnSwarm)
{
    Player original;
    original.placeAt(40, 50);
    original.setRadius(10);
    original.damage = 6.0;
    original.charged = true;
    original.key = 13;
    giveSwarm(original, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});

    Player copy(original);
    EXPECT_EQ(swarmOf(copy), swarmOf(original));
    EXPECT_EQ(&copy.follower(0) == &original.follower(0), false);
    // The copy is changed in two ways, by writing to a follower and by removing one. If the two
    // shared storage, the original would show 99 at index 1 or have lost a follower; it must still
    // have three, with x 5 at index 1.
    copy.follower(1).x = 99;
    copy.removeFollower(0);
    EXPECT_EQ(original.getFollowerCount(), 3);
    EXPECT_EQ(original.follower(1).x, 5);
    EXPECT_EQ(copy.x, original.x);
    EXPECT_EQ(copy.radius, original.radius);
    EXPECT_EQ(copy.damage, 6.0);
    EXPECT_TRUE(copy.charged);
    EXPECT_EQ(copy.key, 13);

    // The target starts as a copy of the original with three followers, so the assigned sizes 0, 1
    // and 40 cover an emptied, a smaller and a much larger swarm.
    for (const std::vector<Motion>& swarm :
         {std::vector<Motion>{}, std::vector<Motion>{{1, 1, 1, 1}}, std::vector<Motion>(40, {2, 3, 4, 5})}) {
        Player source;
        giveSwarm(source, swarm);
        Player target(original);
        target = source;
        EXPECT_EQ(swarmOf(target), swarm);
        EXPECT_EQ(target.getFollowerCount(), static_cast<int32_t>(swarm.size()));
        // The target held damage 6 from the original; 0 shows that assignment replaces the other
        // fields too, not just the swarm.
        EXPECT_EQ(target.damage, 0.0);
    }
}
