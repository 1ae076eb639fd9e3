// Whole frames of a match: a frame of play in the middle of a match, the same
// frame as the replay tool runs it, and a frame of the winner screen.
#include "core/frame_counter.h"
#include "core/mote.h"
#include "loop/game_loop.h"
#include "match/game_state.h"
#include "match/match.h"
#include "platform/platform.h"
#include "players/player.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int playerCount = 2;
constexpr int fixtureFollowers = 20;
constexpr int fixturePickups = 20;
// Frames played from the fixture before it is put back: short enough that no
// follower reaches the rival and no pickup reaches a head.
constexpr int framesPerRestore = 32;

// Every key up: heads roam, swarms close in on their heads.
const FrameInput keysUp;

struct PlayerSnapshot {
    int32_t x, y, vx, vy;
    int32_t baseRadius, radius, radiusSpeed;
    bool growing;
    double damage;
    bool charged;
    bool alive;
    std::vector<Mote> followers;
};

PlayerSnapshot takeSnapshot(const Player& player)
{
    PlayerSnapshot s{player.x,          player.y,       player.vx,          player.vy,
                     player.baseRadius, player.radius,  player.radiusSpeed, player.growing,
                     player.damage,     player.charged, player.alive,       {}};
    for (int32_t i = 0; i < player.getFollowerCount(); ++i)
        s.followers.push_back(player.follower(i));
    return s;
}

void restoreSnapshot(Player& player, const PlayerSnapshot& s)
{
    player.x = s.x;
    player.y = s.y;
    player.vx = s.vx;
    player.vy = s.vy;
    player.baseRadius = s.baseRadius;
    player.radius = s.radius;
    player.radiusSpeed = s.radiusSpeed;
    player.growing = s.growing;
    player.damage = s.damage;
    player.charged = s.charged;
    player.alive = s.alive;
    const auto savedCount = static_cast<int32_t>(s.followers.size());
    if (player.getFollowerCount() == savedCount) {
        for (int32_t i = 0; i < savedCount; ++i)
            player.follower(i) = s.followers[i];
        return;
    }
    // Only after a pickup was collected or a follower spent: rebuild the swarm.
    while (player.getFollowerCount() > 0)
        player.removeFollower(player.getFollowerCount() - 1);
    for (const Mote& mote : s.followers)
        player.addFollower(mote);
}

// A match some way in: two swarms of 20 spread around their moving heads and
// 20 pickups drifting across the middle, far from both heads.
struct MidMatch {
    GameState game;
    std::array<PlayerSnapshot, playerCount> players;
    std::array<Mote, PickupPool::slotsInPlay> pickups;

    MidMatch()
    {
        startMatch(game);
        const int32_t headVx[playerCount] = {12, -10};
        const int32_t headVy[playerCount] = {-6, 8};
        for (int p = 0; p < playerCount; ++p) {
            Player& player = game.players[p];
            player.setVelocity(headVx[p], headVy[p]);
            while (player.getFollowerCount() > 0)
                player.removeFollower(player.getFollowerCount() - 1);
            for (int k = 0; k < fixtureFollowers; ++k) {
                // Up to 60 pixels either way of the head, velocities of a few eighths.
                Mote mote;
                mote.x = player.x + 8 * ((k * 37 + p * 11) % 121 - 60);
                mote.y = player.y + 8 * ((k * 53 + p * 29) % 121 - 60);
                mote.vx = k % 5 - 2;
                mote.vy = (k * 3) % 5 - 2;
                player.addFollower(mote);
            }
        }
        for (int i = 0; i < fixturePickups; ++i) {
            // Pixels 360 to 645 across, 200 to 567 down: 260 pixels or more from either
            // head, which roam inwards and reach the first pickup after some 60 frames.
            Mote& pickup = game.pickups.slot(i);
            pickup.x = 8 * (360 + 15 * i);
            pickup.y = 8 * (200 + (i * 97) % 368);
            pickup.vx = i % 7 - 3;
            pickup.vy = (i * 5) % 7 - 3;
            pickup.kind = i % 3 == 0 ? 1 : 0;
        }
        for (int p = 0; p < playerCount; ++p)
            players[p] = takeSnapshot(game.players[p]);
        for (int i = 0; i < PickupPool::slotsInPlay; ++i)
            pickups[i] = game.pickups.slot(i);
    }

    ~MidMatch() { endMatch(game); }

    // Still as set up: playing, both in, uncharged, no follower spent, no pickup collected.
    bool stillMidMatch() const
    {
        if (game.state != MatchState::Playing)
            return false;
        for (int p = 0; p < playerCount; ++p) {
            const Player& player = game.players[p];
            if (!player.alive || player.charged || player.getFollowerCount() != fixtureFollowers)
                return false;
        }
        for (int i = 0; i < fixturePickups; ++i) {
            if (game.pickups.slot(i).x < 0)
                return false;
        }
        return true;
    }

    void restore()
    {
        game.state = MatchState::Playing;
        for (int p = 0; p < playerCount; ++p)
            restoreSnapshot(game.players[p], players[p]);
        for (int i = 0; i < PickupPool::slotsInPlay; ++i)
            game.pickups.slot(i) = pickups[i];
    }
};

// Frames of play from the mid-match fixture. Every 32nd frame the fixture is
// put back first; that restore copies 140 Motes and is included in the time.
void benchFramesOfPlay(benchmark::State& state, void (*oneFrame)(GameState& game))
{
    MidMatch match;
    int framesSinceRestore = 0;
    bool stayedMidMatch = true;
    for (auto _ : state) {
        if (framesSinceRestore == framesPerRestore) {
            stayedMidMatch = stayedMidMatch && match.stillMidMatch();
            match.restore();
            framesSinceRestore = 0;
        }
        oneFrame(match.game);
        ++framesSinceRestore;
        benchmark::ClobberMemory();
    }
    if (!stayedMidMatch || !match.stillMidMatch())
        state.SkipWithError("the fixture left mid-match (a death, a charge, a spent follower or a collected pickup)");
}

// One frame of play as the frame loop runs it: counter advanced, then
// playFrame (sweep, both turns with 20 followers each, rules, 20 pickups and
// the spawn draws).
void playFrameBench(benchmark::State& state)
{
    benchFramesOfPlay(state, [](GameState& game) {
        advanceFrameCounter();
        playFrame(game, keysUp);
    });
}
BENCHMARK(playFrameBench)->Name("playFrame")->Unit(benchmark::kMicrosecond);

// The motion rules alone, as a frame of play runs them for two players with
// every key up: both heads, then each player's 20 followers, nothing drawn.
void moveSwarmsBench(benchmark::State& state)
{
    benchFramesOfPlay(state, [](GameState& game) {
        advanceFrameCounter();
        for (int p = 0; p < playerCount; ++p) {
            Player& player = game.players[p];
            player.moveHead(false);
            for (int32_t f = 0; f < player.getFollowerCount(); ++f)
                player.moveFollower(f, true);
        }
    });
}
BENCHMARK(moveSwarmsBench)->Name("moveSwarms")->Unit(benchmark::kMicrosecond);

// A scripted platform as the replay tool runs under the dummy driver: every key
// up, no events, no clock, the flip skipped, no trace line (as with --summary).
const Platform replayPlatform{
    .context = nullptr,
    .readInput = [](void*, const GameState&) { return FrameInput{}; },
    .ticks = [](void*) { return uint32_t{0}; },
    .flip = [](void*) {},
    .afterFlip = nullptr,
    .paced = false,
    .delay = nullptr,
};

// One whole replay frame: runFrame (clock, counter, events, playFrame, flip)
// with the replay's platform.
void replayFrameBench(benchmark::State& state)
{
    benchFramesOfPlay(state, [](GameState& game) { runFrame(game, replayPlatform); });
}
BENCHMARK(replayFrameBench)->Name("replayFrame")->Unit(benchmark::kMicrosecond);

// One frame of the winner screen: the whole screen in player 0's colour.
void winnerFrameBench(benchmark::State& state)
{
    GameState game;
    startMatch(game);
    game.state = MatchState::Winner;
    game.winnerIndex = 0;
    for (auto _ : state) {
        winnerFrame(game, keysUp);
        benchmark::ClobberMemory();
    }
    if (game.state != MatchState::Winner)
        state.SkipWithError("the winner screen ended with every key up");
    endMatch(game);
}
BENCHMARK(winnerFrameBench)->Name("winnerFrame")->Unit(benchmark::kMicrosecond);

}  // namespace
