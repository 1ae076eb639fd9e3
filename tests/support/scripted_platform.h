#pragma once
// A scripted stand-in for the live platform: keys and window events per frame,
// a fake millisecond clock, and a record of what every frame left behind.
// Each test builds its own.
#include "match/game_state.h"
#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace script {

// What a player looked like at one moment.
struct PlayerShot {
    int32_t x, y, vx, vy, radius;
    double damage;
    bool alive;
    std::vector<Mote> followers;
};

// The game as the platform saw it at one point of a frame.
struct GameShot {
    MatchState state;
    int winnerIndex;
    int32_t frameCounter;
    bool hasPlayers;
    PlayerShot players[2];
    uint64_t screenHash;  // of every pixel of the screen
    int firstDrawAfter;   // afterFlip only: the generator's next value, as the frame left it
};

GameShot shoot(const GameState& game);

}  // namespace script

// A scripted platform; frames are numbered from 0, the first frame of the run.
class ScriptedPlatform {
public:
    // The game whose players atKeyRead() records and tamperAt() changes.
    void watch(GameState* game) { watched = game; }
    void holdKey(int frame, int key) { keysOfFrame[frame].insert(key); }
    void holdKeyFrom(int frame, int key) { keysHeldFrom.emplace_back(frame, key); }  // this frame and every later one
    void sendEvent(int frame, int type) { eventsOfFrame[frame].push_back(type); }
    // afterFlip asks the run to end after this many frames (0: never).
    void stopAfter(int frames) { stopFrames = frames; }
    // Called with the game when the frame reads its input, before the frame's play work
    // (not in a frame with a close request, which uses no keys).
    void tamperAt(int frame, void (*tamper)(GameState& game)) { tampers[frame] = tamper; }
    // The fake clock: the first reading is `first`, each later one `step` more, wrapping.
    void setClock(uint32_t first, uint32_t step)
    {
        clockNext = first;
        clockStep = step;
    }

    // Every frame starts from the seed seedOfFrame(frame), so a test can tell
    // whether a frame drew any random numbers.
    static unsigned seedOfFrame(int frame) { return 7919u + static_cast<unsigned>(frame); }
    // Leaves the generator to the game, as the live keyboard does: for runs that
    // must match another one played without this platform.
    void keepRandom() { reseeds = false; }

    Platform platform(bool paced = false);

    int flips() const { return flipCount; }
    int clockReadings() const { return clockCalls; }
    uint32_t lastClockReading() const { return clockLast; }
    // One letter per call through the seam: T ticks, I input, F flip, A afterFlip.
    const std::string& callLog() const { return calls; }
    const std::vector<script::GameShot>& atKeyRead() const { return keyReadShots; }  // one per frame that used its keys
    const std::vector<script::GameShot>& afterFlip() const { return afterFlipShots; }  // one per frame

private:
    FrameInput readInput();
    uint32_t ticks();
    void flip();
    bool afterFlipHook(const GameState& game);

    std::map<int, std::set<int>> keysOfFrame;
    std::vector<std::pair<int, int>> keysHeldFrom;  // (first frame, key)
    std::map<int, std::vector<int>> eventsOfFrame;
    std::map<int, void (*)(GameState&)> tampers;
    int stopFrames = 0;
    bool reseeds = true;
    GameState* watched = nullptr;

    uint32_t clockNext = 0;
    uint32_t clockStep = 1;
    uint32_t clockLast = 0;
    int clockCalls = 0;

    int flipCount = 0;
    std::string calls;
    std::vector<script::GameShot> keyReadShots;
    std::vector<script::GameShot> afterFlipShots;
};
