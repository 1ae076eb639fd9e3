/*
 * Plays a script back through the callbacks of a Platform and records what the game does with it.
 * A test calls reset, fills in keys, events, tampers and clock, then hands platform() to the code
 * under test. flipCount is the frame number that the callbacks share: they look up their part of
 * the script by it, and only scriptedFlip moves it on. The key read and the call after the flip
 * store shots of the game, which the test reads when the run is over.
 */
#include "scripted_platform.h"

#include "gfx/screen.h"
#include "shell/frame_counter.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace script {

namespace {

using KeyArray = std::array<uint8_t, 512>;

std::map<int, KeyArray> keysOfFrame;
std::vector<std::pair<int, int>> keysHeldFrom;  // (first frame, key)
std::map<int, std::vector<int>> eventsOfFrame;
std::map<int, void (*)(GameState&)> tampers;
int stopFrames = 0;
GameState* watched = nullptr;

uint32_t clockNext = 0;
uint32_t clockStep = 1;
uint32_t clockLast = 0;
int clockCalls = 0;

int flipCount = 0;
int polledFrame = -1;
size_t nextEvent = 0;
KeyArray currentKeys{};
std::string calls;
std::vector<GameShot> keyReadShots;
std::vector<GameShot> afterFlipShots;

uint64_t hashScreen()
{
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < screenHeight; ++y) {
        // The pitch counts bytes and may be larger than the visible row, so the row is found by
        // bytes before it is read as 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                            static_cast<size_t>(y) * screen->pitch);
        for (int x = 0; x < screenWidth; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
    }
    return hash;
}

const uint8_t* scriptedKeyState()
{
    calls += 'K';
    // Rebuilt at each read, in this order: the frame's own keys replace the whole array, so the
    // lasting ones must be added after them.
    currentKeys.fill(0);
    if (const auto found = keysOfFrame.find(flipCount); found != keysOfFrame.end())
        currentKeys = found->second;
    for (const auto& [first, key] : keysHeldFrom)
        if (flipCount >= first)
            currentKeys[key] = 1;
    if (watched != nullptr) {
        // The shot comes before the tamper, so it shows the game as the frame reached it, without
        // the test's change.
        keyReadShots.push_back(shoot(*watched));
        if (const auto found = tampers.find(flipCount); found != tampers.end())
            found->second(*watched);
    }
    return currentKeys.data();
}

int scriptedPollEvent()
{
    calls += 'P';
    // The first poll of a frame rewinds its event queue and sets the seed. Numbers drawn before
    // that poll are therefore not covered by the frame's seed.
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

uint32_t scriptedTicks()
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

void scriptedFlip()
{
    calls += 'F';
    ++flipCount;
}

// The flip has already been counted here, so frame 0 sees flipCount 1. After stopAfter(3) the
// answers are true, true, false, and three frames run.
bool scriptedAfterFlip(const GameState& game)
{
    calls += 'A';
    GameShot shot = shoot(game);
    shot.firstDrawAfter = std::rand();
    afterFlipShots.push_back(shot);
    return stopFrames == 0 || flipCount < stopFrames;
}

PlayerShot shootPlayer(const Player& player)
{
    PlayerShot shot{player.x, player.y, player.vx, player.vy, player.radius, player.damage, player.alive, {}};
    for (int32_t i = 0; i < player.getFollowerCount(); ++i)
        shot.followers.push_back(player.follower(i));
    return shot;
}

}  // namespace

// currentKeys is left alone because scriptedKeyState clears it at each read.
void reset()
{
    keysOfFrame.clear();
    keysHeldFrom.clear();
    eventsOfFrame.clear();
    tampers.clear();
    stopFrames = 0;
    watched = nullptr;
    clockNext = 0;
    clockStep = 1;
    clockLast = 0;
    clockCalls = 0;
    flipCount = 0;
    polledFrame = -1;
    nextEvent = 0;
    calls.clear();
    keyReadShots.clear();
    afterFlipShots.clear();
}

void watch(GameState* game)
{
    watched = game;
}

// The first key of a frame creates its array with all keys up. The key is an index and must be
// from 0 to 511.
void holdKey(int frame, int key)
{
    keysOfFrame[frame][key] = 1;
}

void holdKeyFrom(int frame, int key)
{
    keysHeldFrom.emplace_back(frame, key);
}

void sendEvent(int frame, int type)
{
    eventsOfFrame[frame].push_back(type);
}

void stopAfter(int frames)
{
    stopFrames = frames;
}

void tamperAt(int frame, void (*tamper)(GameState& game))
{
    tampers[frame] = tamper;
}

// Unsigned addition gives the wrap: first 4294967295 with step 2 reads 4294967295, then 1.
void setClock(uint32_t first, uint32_t step)
{
    clockNext = first;
    clockStep = step;
}

unsigned seedOfFrame(int frame)
{
    return 7919u + static_cast<unsigned>(frame);
}

Platform platform(bool paced)
{
    return Platform{scriptedKeyState, scriptedPollEvent, scriptedTicks, scriptedFlip, scriptedAfterFlip, paced};
}

int flips()
{
    return flipCount;
}

int clockReadings()
{
    return clockCalls;
}

uint32_t lastClockReading()
{
    return clockLast;
}

const std::string& callLog()
{
    return calls;
}

const std::vector<GameShot>& atKeyRead()
{
    return keyReadShots;
}

const std::vector<GameShot>& afterFlip()
{
    return afterFlipShots;
}

GameShot shoot(const GameState& game)
{
    // The -1 means that no number was drawn, since rand never returns a negative one. Without
    // players, their shots stay zeroed.
    GameShot shot{game.state, game.winnerIndex, frameCounter, game.players != nullptr, {}, hashScreen(), -1};
    if (shot.hasPlayers)
        for (int i = 0; i < 2; ++i)
            shot.players[i] = shootPlayer(game.players[i]);
    return shot;
}

}  // namespace script
