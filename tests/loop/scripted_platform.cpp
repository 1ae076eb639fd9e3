/*
 * Stands in for the real platform: it feeds scripted keys, events and clock readings to the game
 * through a table of callbacks, logs a letter for each call and copies the game's state at set
 * moments. flipCount serves as the frame number by which keys, events and tampering are looked up.
 * flip() raises it, so the after-flip hook already sees the number of frames finished. The
 * Platform handed out holds a bare pointer to this object, which must outlive it.
 */
#include "scripted_platform.h"

#include "core/frame_counter.h"
#include "replay/trace.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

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
    // Before a match there are no players, and the player shots stay empty. The last value, -1,
    // means that no draw was taken, as std::rand never returns a negative number.
    GameShot shot{game.state, game.winnerIndex, frameCounter, game.players != nullptr, {}, hashScreen(), -1};
    if (shot.hasPlayers)
        for (int i = 0; i < 2; ++i)
            shot.players[i] = shootPlayer(game.players[i]);
    return shot;
}

}  // namespace script

const uint8_t* ScriptedPlatform::keyState()
{
    calls += 'K';
    currentKeys.fill(0);
    if (const auto found = keysOfFrame.find(flipCount); found != keysOfFrame.end())
        currentKeys = found->second;
    for (const auto& [first, key] : keysHeldFrom)
        if (flipCount >= first)
            currentKeys[key] = 1;
    if (watched != nullptr) {
        // The shot comes before the tampering, so it shows the game as the loop left it.
        keyReadShots.push_back(script::shoot(*watched));
        if (const auto found = tampers.find(flipCount); found != tampers.end())
            found->second(*watched);
    }
    return currentKeys.data();
}

int ScriptedPlatform::pollEvent()
{
    calls += 'P';
    // Only the first poll of a frame rewinds the event list and reseeds; later polls continue
    // through the list until noEvent.
    if (polledFrame != flipCount) {
        polledFrame = flipCount;
        nextEvent = 0;
        std::srand(seedOfFrame(flipCount));
    }
    const auto found = eventsOfFrame.find(flipCount);
    if (found == eventsOfFrame.end() || nextEvent >= found->second.size())
        return noEvent;
    return found->second[nextEvent++];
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
    shot.firstDrawAfter = std::rand();
    afterFlipShots.push_back(shot);
    // A stopFrames of 0 sets no limit. With 6, the sixth flip makes this false.
    return stopFrames == 0 || flipCount < stopFrames;
}

Platform ScriptedPlatform::platform(bool paced)
{
    return Platform{
        this,
        [](void* self) { return static_cast<ScriptedPlatform*>(self)->keyState(); },
        [](void* self) { return static_cast<ScriptedPlatform*>(self)->pollEvent(); },
        [](void* self) { return static_cast<ScriptedPlatform*>(self)->ticks(); },
        [](void* self) { static_cast<ScriptedPlatform*>(self)->flip(); },
        [](void* self, const GameState& game) { return static_cast<ScriptedPlatform*>(self)->afterFlipHook(game); },
        paced,
        nullptr};
}
