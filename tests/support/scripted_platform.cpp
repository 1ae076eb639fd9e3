/*
 * Plays scripted keys and window events into the game through the platform's callbacks and records
 * what the game looked like around them. Only flip() advances the frame number, so readInput()
 * looks up the frame being built, while afterFlipHook() sees the number of frames already flipped.
 * All four callbacks append to one log, which keeps their order.
 */
#include "support/scripted_platform.h"

#include "core/frame_counter.h"
#include "core/keys.h"
#include "core/random.h"
#include "replay/trace.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace script {

namespace {

PlayerShot shootPlayer(const Player& player)
{
    PlayerShot shot{player.x, player.y, player.vx, player.vy, player.radius, player.damage, player.alive, {}};
    for (int32_t i = 0; i < player.getFollowerCount(); ++i)
        shot.followers.push_back(player.follower(i));
    return shot;
}

}  // namespace

GameShot shoot(const GameState& game)
{
    // The final -1 means no draw was peeked; afterFlipHook() replaces it in its own shots.
    GameShot shot{game.state, game.winnerIndex, frameCounter, game.players != nullptr, {}, hashScreen(), -1};
    if (shot.hasPlayers)
        for (int i = 0; i < 2; ++i)
            shot.players[i] = shootPlayer(game.players[i]);
    return shot;
}

}  // namespace script

FrameInput ScriptedPlatform::readInput()
{
    calls += 'I';
    // Seeding comes before the shot and the tamper, so frame 3 starts from seed 7922 whatever
    // frame 2 drew.
    if (reseeds)
        seedRandom(seedOfFrame(flipCount));
    FrameInput input;
    if (const auto found = eventsOfFrame.find(flipCount); found != eventsOfFrame.end())
        for (const int type : found->second)
            input.closeRequested = input.closeRequested || type == quitEvent;
    std::set<int> held;
    if (const auto found = keysOfFrame.find(flipCount); found != keysOfFrame.end())
        held = found->second;
    for (const auto& [first, key] : keysHeldFrom)
        if (flipCount >= first)
            held.insert(key);
    input.firstPlayer = held.count(keyFirstPlayer) != 0;
    input.secondPlayer = held.count(keyReturn) != 0;
    input.escape = held.count(keyEscape) != 0;
    // A close request's frame does no play work: the game uses no keys in it.
    if (watched != nullptr && !input.closeRequested) {
        // Taken before the tamper runs, so the shot shows the players as the previous frame left
        // them.
        keyReadShots.push_back(script::shoot(*watched));
        if (const auto found = tampers.find(flipCount); found != tampers.end())
            found->second(*watched);
    }
    return input;
}

uint32_t ScriptedPlatform::ticks()
{
    calls += 'T';
    // A wait that has not ended after this many readings never will: fail now
    // instead of when the clock comes round again.
    if (++clockCalls > 100000) {
        std::fprintf(stderr, "the fake clock was read %d times: the wait never ends\n", clockCalls);
        std::abort();
    }
    // Unsigned addition wraps: with a step of 10, the reading 4294967290 is followed by 4.
    clockLast = clockNext;
    clockNext += clockStep;
    return clockLast;
}

void ScriptedPlatform::flip()
{
    calls += 'F';
    ++flipCount;
}

bool ScriptedPlatform::afterFlipHook(const GameState& game)
{
    calls += 'A';
    script::GameShot shot = script::shoot(game);
    RandomStream peek = gameRandom;  // a copy: the game's own stream plays on untouched
    shot.firstDrawAfter = peek.next();
    afterFlipShots.push_back(shot);
    // The flip has already counted this frame: with stopFrames at 3, the third frame finds 3 < 3
    // false and ends the run.
    return stopFrames == 0 || flipCount < stopFrames;
}

Platform ScriptedPlatform::platform(bool paced)
{
    // The callbacks reach this object through context, so it must outlive the returned Platform
    // and stay at the same address.
    return Platform{
        .context = this,
        .readInput = [](void* self, const GameState&) { return static_cast<ScriptedPlatform*>(self)->readInput(); },
        .ticks = [](void* self) { return static_cast<ScriptedPlatform*>(self)->ticks(); },
        .flip = [](void* self) { static_cast<ScriptedPlatform*>(self)->flip(); },
        .afterFlip = [](void* self,
                        const GameState& game) { return static_cast<ScriptedPlatform*>(self)->afterFlipHook(game); },
        .paced = paced,
        .delay = nullptr,
    };
}
