// The look-ahead's model against the game's own rules, frame for frame: with
// the followers' jitter off in the model and held at zero in the game, both
// must leave the heads, the swarms, the pickups and the damage the same after
// every frame, whichever player looks ahead. A change to either side alone
// shows here.
#include "computer/swarm_model.h"
#include "core/frame_counter.h"
#include "core/geometry.h"
#include "gfx/field.h"
#include "players/jitter_sources.h"
#include "players/motion_rules.h"
#include "support/match_layout.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int frames = modelHorizonLimit;
// Heads roam on the first frame, and every tenth after it.
constexpr int32_t firstFrame = 10;

// What a frame leaves behind, as both sides can tell it: the looking player in
// full, the rival's head and its followers' pixels, and the live pickups in slot order.
struct Seen {
    std::array<int32_t, 7> myHead{};  // x, y, vx, vy, radius, radiusSpeed, growing
    std::vector<std::array<int32_t, 4>> myFollowers;
    int32_t myDamage = 0;
    std::array<int32_t, 3> rivalHead{};  // x, y, and the reach of a hit in pixels
    std::vector<std::array<int32_t, 2>> rivalFollowers;
    int32_t rivalDamage = 0;
    std::vector<std::array<int32_t, 5>> pickups;  // x, y, vx, vy, kind
};

std::array<int32_t, 7> fieldsOf(const Head& head)
{
    return {head.x, head.y, head.vx, head.vy, head.radius, head.radiusSpeed, head.growing ? 1 : 0};
}

std::array<int32_t, 5> fieldsOf(const Mote& pickup)
{
    return {pickup.x, pickup.y, pickup.vx, pickup.vy, pickup.kind};
}

Seen seenInGame(const GameState& game, int me)
{
    const Player& mine = game.players[me];
    const Player& rival = game.players[1 - me];
    Seen seen;
    seen.myHead = fieldsOf(mine.head());
    for (int32_t f = 0; f < mine.getFollowerCount(); ++f) {
        const Mote& m = mine.follower(f);
        seen.myFollowers.push_back({m.x, m.y, m.vx, m.vy});
    }
    seen.myDamage = mine.damageLevel();
    seen.rivalHead = {rival.x, rival.y, hitReachOf(rival.radius)};
    for (int32_t f = 0; f < rival.getFollowerCount(); ++f)
        seen.rivalFollowers.push_back({toPixels(rival.follower(f).x), toPixels(rival.follower(f).y)});
    seen.rivalDamage = rival.damageLevel();
    for (int s = 0; s < PickupPool::slotsInPlay; ++s) {
        if (game.pickups.slot(s).x >= 0)
            seen.pickups.push_back(fieldsOf(game.pickups.slot(s)));
    }
    return seen;
}

// After the model's frame t.
Seen seenInModel(const SwarmModel& model, const RivalPath& rival, int t)
{
    Seen seen;
    seen.myHead = fieldsOf(model.me.head);
    for (int32_t f = 0; f < model.me.followerCount; ++f) {
        const Mote& m = model.me.followers[f];
        seen.myFollowers.push_back({m.x, m.y, m.vx, m.vy});
    }
    seen.myDamage = model.me.damage;
    seen.rivalHead = {rival.headX[t + 1], rival.headY[t + 1], rival.headReach[t + 1]};
    for (int32_t f = 0; f < rival.followerCount; ++f) {
        if ((model.rivalSpent >> f & 1) == 0)
            seen.rivalFollowers.push_back({rival.followerX[t][f], rival.followerY[t][f]});
    }
    seen.rivalDamage = model.rivalDamage;
    // The path keeps its pickups in slot order; the model, those not yet taken.
    std::vector<int> left(model.pickupOrder, model.pickupOrder + model.pickupCount);
    std::sort(left.begin(), left.end());
    for (const int k : left)
        seen.pickups.push_back(fieldsOf(rival.pickups[t + 1][k]));
    return seen;
}

// One frame as a match plays it, the jitter held at zero: each live player in
// turn moves its head, then each of its followers, set against the rival; then
// the pickups drift and are offered to the heads.
void playRulesFrame(GameState& game, const bool held[playerCount], int32_t frame)
{
    frameCounter = frame;
    for (int i = 0; i < playerCount; ++i) {
        Player& player = game.players[i];
        Player& rival = game.players[1 - i];
        if (!player.alive)
            continue;
        player.moveHead(held[i]);
        for (int32_t f = 0; f < player.getFollowerCount(); ++f) {
            player.moveFollower(f, !held[i], NoJitter{});
            if (rival.alive)
                player.engage(f, rival);
        }
    }
    game.pickups.updatePickups(game.players.get(), NoJitter{});
}

// A player at a pixel with a velocity and a swarm of followers, each given as
// pixel offsets from the head and a velocity in eighths.
struct Start {
    int32_t px, py, vx, vy;
    std::vector<std::array<int32_t, 4>> followers;
    int32_t damage = 0;
    int heldFrames = 0;  // the key is held in the first this many frames
    int32_t radius = 80;
    int32_t radiusSpeed = 0;
    bool growing = true;
};

struct PickupStart {
    int32_t px, py, vx, vy, kind;
};

struct Situation {
    const char* name;
    Start players[playerCount];
    std::vector<PickupStart> pickups;
    bool darkField = false;
};

GameState laidOut(const Situation& s)
{
    GameState game = matchInPlay();
    for (int i = 0; i < playerCount; ++i) {
        const Start& start = s.players[i];
        Player& player = game.players[i];
        setUpPlayer(player, start.px, start.py, 0, start.damage);
        for (const auto& f : start.followers)
            player.addFollower(Mote{toEighths(start.px + f[0]), toEighths(start.py + f[1]), f[2], f[3], 0});
        player.setVelocity(start.vx, start.vy);
        player.radius = start.radius;
        player.radiusSpeed = start.radiusSpeed;
        player.growing = start.growing;
    }
    game.pickups.resetPickups();
    for (size_t k = 0; k < s.pickups.size(); ++k) {
        const PickupStart& p = s.pickups[k];
        game.pickups.slot(static_cast<int>(3 * k + 1)) = Mote{toEighths(p.px), toEighths(p.py), p.vx, p.vy, p.kind};
    }
    return game;
}

// A swarm of four around the head, drifting outwards.
const std::vector<std::array<int32_t, 4>> spreadOut = {
    {-30, 0, -6, 2}, {25, 14, 7, 3}, {4, -40, 0, -9}, {-12, 33, -3, 5}};

const Situation situations[] = {
    {"heads bounce off every edge, the key up", {{20, 18, -22, -15, spreadOut}, {1003, 749, 19, 23, spreadOut}}, {}},
    {"heads bounce off every edge, the key held",
     {{20, 18, -22, -15, spreadOut, 0, frames}, {1003, 749, 19, 23, spreadOut, 0, frames}},
     {}},
    {"heads over the speed limit", {{400, 300, 45, -38, spreadOut}, {650, 420, -33, 52, spreadOut, 0, 20}}, {}},
    {"the pulse restarts above twice and below half the base",
     {{300, 500, 3, 0, spreadOut, 0, 0, 170, 4, true}, {700, 300, 0, -2, spreadOut, 0, 0, 30, -3, false}},
     {}},
    {"heads roam over the bright field", {{60, 380, 0, 0, spreadOut}, {640, 250, 4, -4, spreadOut}}, {}},
    {"heads roam over a dark field", {{200, 380, 3, -2, spreadOut}, {640, 250, 0, 0, spreadOut}}, {}, true},
    {"the key held steers towards the followers, then let go",
     {{300, 380, 6, 0, {{-80, 0, 0, 0}, {-60, 50, 1, 0}, {90, -20, 0, 0}}, 0, 25},
      {700, 380, -6, 4, {{0, -90, 0, 0}, {40, 70, 0, 1}}, 0, frames}},
     {}},
    {"followers close in on their heads, braking while heading away",
     {{300, 380, 0, 0, {{-50, 0, -12, 4}, {40, 30, 9, 8}, {0, -60, 3, -15}, {0, 0, 20, -20}}},
      {700, 380, 0, 0, {{60, 0, 5, 0}, {-30, -30, -10, 10}}}},
     {}},
    {"followers and pickups bounce off the six-pixel margin",
     {{60, 60, -3, -3, {{-50, -50, -9, -9}, {-40, 0, -8, 2}, {0, -45, 3, -7}}, 0, frames},
      {960, 700, 3, 3, {{58, 60, 9, 9}, {50, 0, 8, 0}}, 0, frames}},
     {{8, 100, -5, 2, 0}, {100, 7, 3, -6, 1}, {1016, 690, 7, 3, 1}, {900, 760, -2, 8, 1}}},
    {"a hit mends the striker, a pink pickup mends its taker",
     {{300, 380, 0, 0, {{-40, 0, 0, 0}, {120, 0, 0, 0}}, 6}, {420, 380, 0, 0, {{30, 30, 0, 0}, {-25, -20, 0, 0}}, 4}},
     {{420, 386, 0, 0, 1}, {360, 470, 0, -4, 1}, {500, 200, 2, 2, 0}}},
};

class ModelFollowsRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        buildFieldOnce();
        savedFrameCounter = frameCounter;
    }
    void TearDown() override
    {
        frameCounter = savedFrameCounter;
        if (darkened != nullptr)
            fieldMap = *darkened;
    }
    // Clears the field for this test, keeping the built one to put back.
    void darkenField()
    {
        darkened = std::make_unique<FieldMap>(fieldMap);
        fieldMap = FieldMap{};
    }

private:
    int32_t savedFrameCounter = 0;
    std::unique_ptr<FieldMap> darkened;
};

TEST_F(ModelFollowsRules, FrameForFrameInEverySituationWhicheverPlayerLooks)
{
    for (const Situation& s : situations) {
        if (s.darkField)
            darkenField();
        for (int me = 0; me < playerCount; ++me) {
            bool held[frames][playerCount];
            bool myKeys[frames];
            bool rivalKeys[frames];
            for (int t = 0; t < frames; ++t) {
                for (int i = 0; i < playerCount; ++i)
                    held[t][i] = t < s.players[i].heldFrames;
                myKeys[t] = held[t][me];
                rivalKeys[t] = held[t][1 - me];
            }
            GameState game = laidOut(s);
            const RivalPath rival = RivalPath::play(game, 1 - me, firstFrame, frames, rivalKeys);
            ASSERT_EQ(rival.pickupCount, static_cast<int>(s.pickups.size())) << s.name << ": every pickup in the model";
            SwarmModel model = SwarmModel::of(game, me, firstFrame, rival);
            ModelEvents events;
            for (int t = 0; t < frames; ++t) {
                model.step(rival, myKeys[t], events);
                playRulesFrame(game, held[t], firstFrame + t);
                const Seen inModel = seenInModel(model, rival, t);
                const Seen inGame = seenInGame(game, me);
                const std::string where = std::string(s.name) + ", player " + std::to_string(me) +
                                          " looking, after frame " + std::to_string(t);
                EXPECT_EQ(inModel.myHead, inGame.myHead) << where;
                EXPECT_EQ(inModel.myFollowers, inGame.myFollowers) << where;
                EXPECT_EQ(inModel.myDamage, inGame.myDamage) << where;
                EXPECT_EQ(inModel.rivalHead, inGame.rivalHead) << where;
                EXPECT_EQ(inModel.rivalFollowers, inGame.rivalFollowers) << where;
                EXPECT_EQ(inModel.rivalDamage, inGame.rivalDamage) << where;
                EXPECT_EQ(inModel.pickups, inGame.pickups) << where;
                if (HasFailure())
                    return;  // the first frame apart says it all
            }
        }
    }
}

}  // namespace
