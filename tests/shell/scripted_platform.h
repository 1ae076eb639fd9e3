#pragma once
// A scripted stand-in for the live platform: keys and window events per frame,
// a fake millisecond clock, and a record of what every frame left behind.
// Its state is static, like the live one's; reset() starts a new script.
#include "shell/game_state.h"
#include "shell/platform.h"

#include <cstdint>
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
    int firstDrawAfter;   // afterFlip only: the next rand() value, with the generator as the frame left it
};

// Frames are numbered from 0, the first frame of the run.
void reset();
// The game whose players atKeyRead() records and tamperAt() changes.
void watch(GameState* game);
void holdKey(int frame, int key);
void holdKeyFrom(int frame, int key);  // this frame and every later one
void sendEvent(int frame, int type);
// afterFlip asks the run to end after this many frames (0: never).
void stopAfter(int frames);
// Called with the game when the frame reads its keys, before the frame's play work.
void tamperAt(int frame, void (*tamper)(GameState& game));
// The fake clock: the first reading is `first`, each later one `step` more, wrapping.
void setClock(uint32_t first, uint32_t step);

// Every frame starts from the seed seedOfFrame(frame), so a test can tell
// whether a frame drew any random numbers.
unsigned seedOfFrame(int frame);

Platform platform(bool paced = false);

int flips();
int clockReadings();
uint32_t lastClockReading();
// One letter per call through the seam: T ticks, P poll, K keys, F flip, A afterFlip.
const std::string& callLog();
const std::vector<GameShot>& atKeyRead();   // one per frame that read its keys
const std::vector<GameShot>& afterFlip();   // one per frame

GameShot shoot(const GameState& game);

}  // namespace script
