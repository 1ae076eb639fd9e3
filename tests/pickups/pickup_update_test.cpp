#include "pickups/pickup_pool.h"
#include "players/player.h"
#include "support/random_stream.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

std::array<int32_t, 5> fields(const Mote& mote)
{
    return {mote.x, mote.y, mote.vx, mote.vy, mote.kind};
}

// A follower's kind means nothing, so followers compare on position and velocity only.
std::array<int32_t, 4> motion(const Mote& mote)
{
    return {mote.x, mote.y, mote.vx, mote.vy};
}

uint32_t white()
{
    return mapColour(255, 255, 255);
}

uint32_t pink()
{
    return mapColour(255, 150, 150);
}

// Neither a pickup colour nor the erase colour: what the screen shows where nothing was painted.
uint32_t backdrop()
{
    return mapColour(7, 7, 7);
}

// The 27 pixels of a radius-3 disc: the 5 by 5 block around the centre plus (-3, 0) and (0, -3).
bool inPickupDisc(int dx, int dy)
{
    const bool inBlock = dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2;
    return inBlock || (dx == -3 && dy == 0) || (dx == 0 && dy == -3);
}

// Checks every pixel around a pickup: its new disc when drawn, otherwise the erase box
// (px - 4 .. px + 3) at its old pixel position, otherwise the untouched backdrop.
void expectPickupImage(int oldPx, int oldPy, bool drawn, int newPx, int newPy, uint32_t colour)
{
    const int left = std::max(0, std::min(oldPx, newPx) - 12);
    const int right = std::min(screenWidth - 1, std::max(oldPx, newPx) + 12);
    const int top = std::max(0, std::min(oldPy, newPy) - 12);
    const int bottom = std::min(screenHeight - 1, std::max(oldPy, newPy) + 12);
    int wrongPixels = 0;
    std::string firstWrong;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            uint32_t expected = backdrop();
            if (drawn && inPickupDisc(x - newPx, y - newPy))
                expected = colour;
            else if (x >= oldPx - 4 && x < oldPx + 4 && y >= oldPy - 4 && y < oldPy + 4)
                expected = eraseColour();
            if (pixelAt(x, y) != expected && wrongPixels++ == 0)
                firstWrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    EXPECT_EQ(wrongPixels, 0) << "first wrong pixel at " << firstWrong;
}

constexpr int anyJitter = 2;

// The first stream position where the pickups' jitters come out as wanted, listed in draw
// order: x of the first live pickup, y of the first, x of the second, ...
int64_t findJitters(std::initializer_list<int> wanted)
{
    const std::vector<int> jitters(wanted);
    const int64_t position = findInStream(static_cast<int>(2 * jitters.size()), [&](auto draw) {
        for (size_t i = 0; i < jitters.size(); ++i) {
            const int jitter = draw(static_cast<int>(2 * i)) % 2 - draw(static_cast<int>(2 * i + 1)) % 2;
            if (jitters[i] != anyJitter && jitters[i] != jitter)
                return false;
        }
        return true;
    });
    EXPECT_GE(position, 0) << "no such jitters in the stream";
    return position;
}

// Jitter of the index-th live pickup of an update whose draws are `draws`: a - b on x, c - d on y.
int jitterX(const std::vector<int>& draws, int index)
{
    return draws[4 * index] % 2 - draws[4 * index + 1] % 2;
}

int jitterY(const std::vector<int>& draws, int index)
{
    return draws[4 * index + 2] % 2 - draws[4 * index + 3] % 2;
}

class PickupUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        channelMask = {1, 0, 0};  // erase in dark red, so an erase shows against any backdrop
        fillTestScreen(backdrop());
        pool.resetPickups();
        for (Player& player : players)
            player.setRadius(10);
        // Heads far from every pickup a test places, unless the test moves them.
        players[0].placeAt(100, 100);
        players[1].placeAt(924, 100);
    }

    void TearDown() override { channelMask = {}; }

    // One update from stream position `start`, which must take four draws per live pickup.
    int updateFrom(int64_t start, int livePickups)
    {
        startStreamAt(start);
        const int liveCount = pool.updatePickups(players);
        expectDrawsUsed(start, 4 * livePickups);
        return liveCount;
    }

    PickupPool pool;
    Player players[2];
};

TEST_F(PickupUpdate, ResetFreesAllThousandSlotsAndKeepsKind)
{
    for (int i = 0; i < PickupPool::slotCount; ++i)
        pool.slot(i) = Mote{5, 6, 7, 8, 9};
    pool.resetPickups();
    for (int i = 0; i < PickupPool::slotCount; ++i)
        ASSERT_EQ(fields(pool.slot(i)), (std::array<int32_t, 5>{-1, -1, -1, -1, 9})) << "slot " << i;
    EXPECT_EQ(updateFrom(0, 0), 0);
    EXPECT_EQ(countPixels(backdrop()), screenWidth * screenHeight);
}

struct MotionCase {
    const char* what;
    Mote start;
    int jitterX;
    int jitterY;
    Mote after;
};

TEST_F(PickupUpdate, MovesWithJitterAndBouncesOffTheMargins)
{
    const MotionCase cases[] = {
        {"jitter moves the position, not the velocity", {4000, 3000, 5, -7, 0}, 1, -1, {4006, 2992, 5, -7, 0}},
        {"x takes the first pair of draws, y the second", {4000, 3000, 0, 0, 0}, -1, 1, {3999, 3001, 0, 0, 0}},
        {"left margin: 21 steps back to 50", {50, 3072, -29, 0, 0}, 0, 0, {50, 3072, 29, 0, 0}},
        {"landing on 48 (pixel 6) stays", {58, 3072, -10, 0, 0}, 0, 0, {48, 3072, -10, 0, 0}},
        {"landing on 47 (pixel 5) bounces", {57, 3072, -10, 0, 0}, 0, 0, {57, 3072, 10, 0, 0}},
        {"landing on 8143 (pixel 1017) stays", {8123, 3072, 20, 0, 0}, 0, 0, {8143, 3072, 20, 0, 0}},
        {"landing on 8144 (pixel 1018) bounces", {8124, 3072, 20, 0, 0}, 0, 0, {8124, 3072, -20, 0, 0}},
        {"a horizontal bounce keeps the jitter", {8124, 3072, 20, 0, 0}, 1, 0, {8125, 3072, -20, 0, 0}},
        {"top margin: 21 steps back to 50", {4096, 50, 0, -29, 0}, 0, 0, {4096, 50, 0, 29, 0}},
        {"landing on y 48 stays", {4096, 58, 0, -10, 0}, 0, 0, {4096, 48, 0, -10, 0}},
        {"landing on y 47 bounces", {4096, 57, 0, -10, 0}, 0, 0, {4096, 57, 0, 10, 0}},
        {"landing on y 6095 (pixel 761) stays", {4096, 6075, 0, 20, 0}, 0, 0, {4096, 6095, 0, 20, 0}},
        {"landing on y 6096 (pixel 762) bounces", {4096, 6076, 0, 20, 0}, 0, 0, {4096, 6076, 0, -20, 0}},
        {"a vertical bounce keeps the jitter", {4096, 6076, 0, 20, 0}, 0, 1, {4096, 6077, 0, -20, 0}},
        {"a corner bounces on both axes", {50, 50, -29, -29, 0}, 0, 0, {50, 50, 29, 29, 0}},
        {"x 0, vx -1, no jitter: back to 0", {0, 3072, -1, 0, 0}, 0, 0, {0, 3072, 1, 0, 0}},
        {"x 0, vx -1, jitter -1: never below -1", {0, 3072, -1, 0, 0}, -1, 0, {-1, 3072, 1, 0, 0}},
        {"x 0, vx 0, jitter -1: ends at -1", {0, 3072, 0, 0, 0}, -1, 0, {-1, 3072, 0, 0, 0}},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.what);
        pool.resetPickups();
        pool.slot(0) = c.start;
        const int64_t start = findJitters({c.jitterX, c.jitterY});
        EXPECT_EQ(updateFrom(start, 1), 1);
        EXPECT_EQ(fields(pool.slot(0)), fields(c.after));
    }
}

TEST_F(PickupUpdate, CountsSlotsLiveAtTheStartAndScansOnlyTheFirstHundred)
{
    pool.slot(3) = Mote{4000, 3000, 2, 3, 0};
    pool.slot(7) = Mote{5000, 2000, 0, 0, 0};  // collected by player 1 in this frame
    pool.slot(42) = Mote{0, 3072, 0, 0, 0};    // jitters to -1 and frees its slot
    pool.slot(50) = Mote{-2, 11, 12, 13, 0};   // negative x: not live
    pool.slot(99) = Mote{6000, 1000, -4, 4, 1};
    const Mote outOfPlay{4096, 3072, 5, 5, 0};
    for (int i = PickupPool::slotsInPlay; i < PickupPool::slotCount; ++i)
        pool.slot(i) = outOfPlay;
    players[1].x = 5100;
    players[1].y = 2000;

    // Draw order follows the slots: 3, 7, 42, 99; slot 42's x must jitter by -1.
    const int64_t start = findJitters({anyJitter, anyJitter, anyJitter, anyJitter, -1, anyJitter});
    const std::vector<int> draws = drawsAt(start, 16);
    EXPECT_EQ(updateFrom(start, 4), 4);

    EXPECT_EQ(fields(pool.slot(3)),
              (std::array<int32_t, 5>{4002 + jitterX(draws, 0), 3003 + jitterY(draws, 0), 2, 3, 0}));
    EXPECT_EQ(pool.slot(7).x, -1);
    EXPECT_EQ(players[1].getFollowerCount(), 1);
    EXPECT_EQ(pool.slot(42).x, -1);
    EXPECT_EQ(fields(pool.slot(50)), (std::array<int32_t, 5>{-2, 11, 12, 13, 0}));
    EXPECT_EQ(fields(pool.slot(99)),
              (std::array<int32_t, 5>{5996 + jitterX(draws, 3), 1004 + jitterY(draws, 3), -4, 4, 1}));
    for (int i = PickupPool::slotsInPlay; i < PickupPool::slotCount; ++i)
        ASSERT_EQ(fields(pool.slot(i)), fields(outOfPlay)) << "slot " << i;
    EXPECT_EQ(countPixels(white()), 27);  // slot 3 only
    EXPECT_EQ(countPixels(pink()), 27);   // slot 99
}

struct ReachCase {
    int32_t dx;  // head minus pickup, after the pickup's move
    int32_t dy;
    int32_t vx;
    int32_t vy;
    bool collected;
};

TEST_F(PickupUpdate, CollectsBelow300EighthsFromTheHeadAfterTheMove)
{
    const ReachCase cases[] = {
        {180, 240, 0, 0, false},   {180, 239, 0, 0, true}, {-180, -240, 0, 0, false}, {-180, -239, 0, 0, true},
        {300, 0, 0, 0, false},     {299, 0, 0, 0, true},   {0, -300, 0, 0, false},    {0, -299, 0, 0, true},
        {180, 240, -10, 0, false},  // before the move the head was within reach
        {180, 239, 10, 0, true},    // before the move it was out of reach
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy << " vx " << c.vx);
        pool.resetPickups();
        const int followersBefore = players[0].getFollowerCount();
        pool.slot(0) = Mote{4000, 3000, c.vx, c.vy, 0};
        const std::vector<int> draws = drawsAt(0, 4);
        const int32_t movedX = 4000 + c.vx + jitterX(draws, 0);
        const int32_t movedY = 3000 + c.vy + jitterY(draws, 0);
        players[0].x = movedX + c.dx;
        players[0].y = movedY + c.dy;
        updateFrom(0, 1);
        EXPECT_EQ(pool.slot(0).x, c.collected ? -1 : movedX);
        EXPECT_EQ(players[0].getFollowerCount(), followersBefore + (c.collected ? 1 : 0));
    }
}

struct OfferCase {
    const char* what;
    bool alive[2];
    bool inReach[2];
    int collector;  // -1: nobody
};

TEST_F(PickupUpdate, OffersToLiveHeadsInIndexOrder)
{
    const OfferCase cases[] = {
        {"both in reach: index 0 takes it", {true, true}, {true, true}, 0},
        {"index 0 out of reach", {true, true}, {false, true}, 1},
        {"index 0 dead", {false, true}, {true, true}, 1},
        {"index 1 dead", {true, false}, {false, true}, -1},
        {"both dead", {false, false}, {true, true}, -1},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.what);
        pool.resetPickups();
        pool.slot(0) = Mote{4000, 3000, 0, 0, 0};
        for (int i = 0; i < 2; ++i) {
            Player& player = players[i];
            player.spawnFollowers(0);
            player.alive = c.alive[i];
            // Within reach whatever the jitter: 100 eighths to one side or below.
            player.x = c.inReach[i] ? 4000 + (i == 0 ? 100 : 0) : 800 + 6592 * i;
            player.y = c.inReach[i] ? 3000 + (i == 1 ? 100 : 0) : 800;
        }
        EXPECT_EQ(updateFrom(0, 1), 1);
        EXPECT_EQ(players[0].getFollowerCount(), c.collector == 0 ? 1 : 0);
        EXPECT_EQ(players[1].getFollowerCount(), c.collector == 1 ? 1 : 0);
        EXPECT_EQ(pool.slot(0).x < 0, c.collector >= 0);
    }
}

TEST_F(PickupUpdate, RecruitJoinsLastWithItsMovedStateAndIsNotDrawn)
{
    players[0].spawnFollowers(3);  // at the head, (800, 800)
    pool.slot(0) = Mote{50, 3000, -29, 7, 0};
    // x: 50 - 29 = 21 bounces back to 50 with vx 29; y: 3000 + 7 + 1.
    players[0].x = 150;
    players[0].y = 3008;

    EXPECT_EQ(updateFrom(findJitters({0, 1}), 1), 1);

    ASSERT_EQ(players[0].getFollowerCount(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(motion(players[0].follower(i)), (std::array<int32_t, 4>{800, 800, 0, 0})) << "follower " << i;
    EXPECT_EQ(motion(players[0].follower(3)), (std::array<int32_t, 4>{50, 3008, 29, 7}));
    EXPECT_EQ(players[1].getFollowerCount(), 0);
    // Only x frees the slot; the rest stays as the move left it.
    EXPECT_EQ(fields(pool.slot(0)), (std::array<int32_t, 5>{-1, 3008, 29, 7, 0}));
    expectPickupImage(50 >> 3, 3000 >> 3, false, 0, 0, white());
    EXPECT_EQ(countPixels(white()), 0);
}

struct MendCase {
    int32_t kind;
    double damageBefore;
    double damageAfter;
    int followersGained;
};

TEST_F(PickupUpdate, MendingPickupTakesTwoPointsOffDownToZero)
{
    const MendCase cases[] = {
        {1, 0.0, 0.0, 0},
        {1, 4.0, 2.0, 0},
        {2, 4.0, 2.0, 0},  // any kind but 0 mends
        {0, 4.0, 4.0, 1},
    };
    for (const MendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " damage " << c.damageBefore);
        pool.resetPickups();
        players[0].spawnFollowers(0);
        players[0].damage = c.damageBefore;
        players[0].x = 4100;
        players[0].y = 3000;
        pool.slot(0) = Mote{4000, 3000, 0, 0, c.kind};
        EXPECT_EQ(updateFrom(0, 1), 1);
        EXPECT_EQ(players[0].damage, c.damageAfter);
        EXPECT_EQ(players[0].getFollowerCount(), c.followersGained);
        EXPECT_EQ(pool.slot(0).x, -1);
        EXPECT_EQ(pool.slot(0).kind, c.kind);
        EXPECT_EQ(countPixels(white()) + countPixels(pink()), 0);
    }
}

TEST_F(PickupUpdate, DrawsASmallDiscInItsKindColourAfterErasingTheOldBox)
{
    const std::pair<int32_t, uint32_t> kinds[] = {{0, white()}, {1, pink()}, {5, pink()}};
    for (const auto& [kind, colour] : kinds) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        fillTestScreen(backdrop());
        pool.resetPickups();
        pool.slot(0) = Mote{4000, 3000, 16, -8, kind};
        EXPECT_EQ(updateFrom(findJitters({0, 0}), 1), 1);
        // From pixel (500, 375) to (4016, 2992), pixel (502, 374).
        expectPickupImage(500, 375, true, 502, 374, colour);
        EXPECT_EQ(countPixels(colour), 27);
    }
}

TEST_F(PickupUpdate, PickupThatJittersToMinusOneIsGoneForGood)
{
    pool.slot(0) = Mote{0, 3072, 0, 0, 0};
    EXPECT_EQ(updateFrom(findJitters({-1, 0}), 1), 1);
    EXPECT_EQ(fields(pool.slot(0)), (std::array<int32_t, 5>{-1, 3072, 0, 0, 0}));
    expectPickupImage(0, 384, false, 0, 0, white());  // erased before the move, not drawn after it
    EXPECT_EQ(countPixels(white()), 0);

    // Its old image stands: nothing erases, moves or draws it in the following frames.
    fillTestScreen(backdrop());
    EXPECT_EQ(updateFrom(0, 0), 0);
    EXPECT_EQ(countPixels(backdrop()), screenWidth * screenHeight);
    EXPECT_EQ(pool.slot(0).x, -1);

    // And the slot takes a new pickup.
    const int64_t spawnAt = findInStream(1, [](auto draw) { return draw(0) % 3000 == 0; });
    startStreamAt(spawnAt);
    pool.spawnPickups(players, 0);
    EXPECT_EQ(pool.slot(0).x, 4096);
    EXPECT_EQ(pool.slot(0).y, 3072);
}

}  // namespace
