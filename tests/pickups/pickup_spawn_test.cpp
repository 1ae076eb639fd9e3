#include "pickups/pickup_pool.h"
#include "players/player.h"
#include "support/random_stream.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

std::array<int32_t, 5> fields(const Mote& mote)
{
    return {mote.x, mote.y, mote.vx, mote.vy, mote.kind};
}

// What a collected pickup leaves in its slot; a spawn must overwrite every field of it.
constexpr Mote leftOver{-1, 77, 99, -99, 7};

// A new pickup from its five draws: vx, vy (each first minus second) and kind.
Mote spawnedFrom(const std::vector<int>& draws)
{
    return {4096, 3072, draws[0] % 30 - draws[1] % 30, draws[2] % 30 - draws[3] % 30, draws[4] % 3 == 0 ? 1 : 0};
}

// Five spawn draws from draw(first) on that show a swapped subtraction or axis, and give `kind`
// (-1: either).
template <typename Draw>
bool tellingSpawn(Draw draw, int first, int kind)
{
    const int vx = draw(first) % 30 - draw(first + 1) % 30;
    const int vy = draw(first + 2) % 30 - draw(first + 3) % 30;
    const int drawnKind = draw(first + 4) % 3 == 0 ? 1 : 0;
    return vx != 0 && vy != 0 && vx != vy && (kind < 0 || kind == drawnKind);
}

class PickupSpawn : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        fillSlotsInPlay();
    }

    void fillSlotsInPlay()
    {
        pool.resetPickups();
        // Every slot in play but those under test is live: two draws each, never a spawn.
        for (int i = 0; i < PickupPool::slotsInPlay; ++i)
            pool.slot(i) = Mote{100 + i, 200, 1, 1, 0};
    }

    void giveFollowers(int first, int second)
    {
        players[0].spawnFollowers(first);
        players[1].spawnFollowers(second);
    }

    void expectSlotsOutOfPlayFree()
    {
        for (int i = PickupPool::slotsInPlay; i < PickupPool::slotCount; ++i)
            ASSERT_EQ(pool.slot(i).x, -1) << "slot " << i;
    }

    PickupPool pool;
    Player players[2];
};

enum class Chance { frequent, rare };

struct RuleCase {
    const char* what;
    int followers[2];
    int liveCount;
    Chance chance;  // frequent: r1 % 3000 == 0; rare: r1 % 3000 != 0 and r2 % 20000 == 0
    int kind;       // of the pickup that spawns
    bool spawns;
};

TEST_F(PickupSpawn, FrequentRuleNeedsFewerThanTwentyFollowersAndLivePickups)
{
    const RuleCase cases[] = {
        {"19 in all", {5, 4}, 10, Chance::frequent, 1, true},
        {"19 followers of player 0", {19, 0}, 0, Chance::frequent, 0, true},
        {"19 live pickups", {0, 0}, 19, Chance::frequent, 1, true},
        {"20 in all", {5, 5}, 10, Chance::frequent, -1, false},
        {"20 followers of player 0", {20, 0}, 0, Chance::frequent, -1, false},
        {"20 followers of player 1", {0, 20}, 0, Chance::frequent, -1, false},
        {"20 live pickups", {0, 0}, 20, Chance::frequent, -1, false},
        {"rare rule under the limit", {0, 0}, 0, Chance::rare, 1, true},
        {"rare rule far over the limit", {30, 30}, 40, Chance::rare, 0, true},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        fillSlotsInPlay();
        giveFollowers(c.followers[0], c.followers[1]);
        pool.slot(0) = leftOver;
        const bool frequent = c.chance == Chance::frequent;
        const int firstSpawnDraw = frequent ? 1 : 2;
        const int64_t start = findInStream(7, [&](auto draw) {
            const bool r1Passes = draw(0) % 3000 == 0;
            const bool r2Passes = draw(1) % 20000 == 0;
            if (r1Passes != frequent || (!frequent && !r2Passes))
                return false;
            // A frequent chance that the limit blocks must not be saved by the rare rule.
            if (frequent && !c.spawns && r2Passes)
                return false;
            return !c.spawns || tellingSpawn(draw, firstSpawnDraw, c.kind);
        });
        ASSERT_GE(start, 0);
        const std::vector<int> draws = drawsAt(start, 7);

        startStreamAt(start);
        pool.spawnPickups(players, c.liveCount);
        const int slot0Draws = c.spawns ? firstSpawnDraw + 5 : 2;
        expectDrawsUsed(start, slot0Draws + 2 * (PickupPool::slotsInPlay - 1));

        const std::vector<int> spawnDraws(draws.begin() + firstSpawnDraw, draws.end());
        EXPECT_EQ(fields(pool.slot(0)), fields(c.spawns ? spawnedFrom(spawnDraws) : leftOver));
        EXPECT_EQ(pool.slot(0).kind, c.spawns ? c.kind : leftOver.kind);
        EXPECT_EQ(fields(pool.slot(1)), (std::array<int32_t, 5>{101, 200, 1, 1, 0}));
        expectSlotsOutOfPlayFree();
    }
}

TEST_F(PickupSpawn, NeverSpawnsIntoASlotThatIsNotFree)
{
    const int32_t takenX[] = {0, 4096, -2};  // live, live, and negative but not -1
    for (const int32_t x : takenX) {
        for (const Chance chance : {Chance::frequent, Chance::rare}) {
            SCOPED_TRACE(testing::Message() << "x " << x << (chance == Chance::frequent ? " frequent" : " rare"));
            fillSlotsInPlay();
            const Mote taken{x, 500, 3, 4, 1};
            pool.slot(0) = taken;
            const int64_t start = findInStream(2, [&](auto draw) {
                return chance == Chance::frequent ? draw(0) % 3000 == 0 : draw(0) % 3000 != 0 && draw(1) % 20000 == 0;
            });
            startStreamAt(start);
            pool.spawnPickups(players, 0);
            expectDrawsUsed(start, 2 * PickupPool::slotsInPlay);
            EXPECT_EQ(fields(pool.slot(0)), fields(taken));
        }
    }
}

TEST_F(PickupSpawn, SeveralSpawnThroughTheFrequentRuleInOneFrameWithoutDrawing)
{
    giveFollowers(9, 10);
    // Slot 0 spawns on draw 0 and takes draws 1 to 5; each live slot after it takes two, so a
    // second free slot k draws its r1 at 6 + 2 (k - 1).
    const auto secondR1 = [](int k) { return 6 + 2 * (k - 1); };
    int secondSlot = 0;
    const int64_t start = findInStream(secondR1(PickupPool::slotsInPlay - 1) + 6, [&](auto draw) {
        if (draw(0) % 3000 != 0)
            return false;
        for (int k = 1; k < PickupPool::slotsInPlay; ++k) {
            if (draw(secondR1(k)) % 3000 == 0) {
                secondSlot = k;
                return true;
            }
        }
        return false;
    });
    ASSERT_GE(start, 0);
    pool.slot(0) = leftOver;
    pool.slot(secondSlot) = leftOver;
    const int secondFirstDraw = secondR1(secondSlot) + 1;
    const std::vector<int> draws = drawsAt(start, secondFirstDraw + 5);
    fillTestScreen(mapColour(7, 7, 7));

    startStreamAt(start);
    pool.spawnPickups(players, 0);
    expectDrawsUsed(start, 12 + 2 * (PickupPool::slotsInPlay - 2));

    EXPECT_EQ(fields(pool.slot(0)), fields(spawnedFrom({draws.begin() + 1, draws.begin() + 6})));
    EXPECT_EQ(fields(pool.slot(secondSlot)), fields(spawnedFrom({draws.begin() + secondFirstDraw, draws.end()})));
    expectSlotsOutOfPlayFree();
    // A new pickup is first drawn by the next frame's update.
    EXPECT_EQ(countPixels(mapColour(7, 7, 7)), screenWidth * screenHeight);
}

}  // namespace
