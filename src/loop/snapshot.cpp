/*
 * Copies the running game into a snapshot and back: the game state, the globals it plays on and
 * the screen's pixels. Both directions handle the same fields, so one added to the save must be
 * added to the restore too. Pixels are kept packed without row padding, whatever the screen's
 * pitch.
 */
#include "loop/snapshot.h"

#include "core/frame_counter.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "platform/video.h"

#include <cstring>

namespace {

constexpr size_t rowBytes = static_cast<size_t>(screenWidth) * sizeof(uint32_t);

// Whole-screen copies in one go when the rows lie back to back, as they do on every driver seen.
void copyScreenOut(uint32_t* to)
{
    // Pitch is in bytes: 1024 pixels of 4 bytes make 4096, and a larger pitch means padding to
    // skip.
    if (static_cast<size_t>(screenRows.pitch) == rowBytes) {
        std::memcpy(to, screenRows.row(0), rowBytes * screenHeight);
        return;
    }
    for (int y = 0; y < screenHeight; ++y)
        std::memcpy(to + static_cast<size_t>(y) * screenWidth, screenRows.row(y), rowBytes);
}

void copyScreenIn(const uint32_t* from)
{
    if (static_cast<size_t>(screenRows.pitch) == rowBytes) {
        std::memcpy(screenRows.row(0), from, rowBytes * screenHeight);
        return;
    }
    for (int y = 0; y < screenHeight; ++y)
        std::memcpy(screenRows.row(y), from + static_cast<size_t>(y) * screenWidth, rowBytes);
}

}  // namespace

void saveSnapshot(const GameState& game, GameSnapshot& snapshot)
{
    snapshot.state = game.state;
    snapshot.winnerIndex = game.winnerIndex;
    // When false, players keeps whatever an earlier save left there, so restore must test this
    // flag first.
    snapshot.hasPlayers = game.players != nullptr;
    if (snapshot.hasPlayers)
        for (int i = 0; i < playerCount; ++i)
            snapshot.players[i] = game.players[i];
    snapshot.pickups = game.pickups;
    snapshot.frameCounter = frameCounter;
    // startMatch sets the mask and sweep direction, so a restore into another match must bring
    // them back.
    snapshot.channelMask = channelMask;
    snapshot.sweepReversed = sweepReversed;
    snapshot.random = gameRandom;
    // Sized before the copy, which writes through a bare pointer; later saves find the size
    // unchanged.
    snapshot.pixels.resize(static_cast<size_t>(screenWidth) * screenHeight);
    copyScreenOut(snapshot.pixels.data());
}

void restoreSnapshot(const GameSnapshot& snapshot, GameState& game)
{
    game.state = snapshot.state;
    game.winnerIndex = snapshot.winnerIndex;
    if (!snapshot.hasPlayers) {
        game.players.reset();
    } else {
        // An existing array is overwritten in place, so pointers to its players stay valid.
        if (game.players == nullptr)
            game.players = std::make_unique<Player[]>(playerCount);
        for (int i = 0; i < playerCount; ++i)
            game.players[i] = snapshot.players[i];
    }
    game.pickups = snapshot.pickups;
    frameCounter = snapshot.frameCounter;
    channelMask = snapshot.channelMask;
    sweepReversed = snapshot.sweepReversed;
    gameRandom = snapshot.random;
    // Reads a full screen of pixels, so the snapshot must have been saved before.
    copyScreenIn(snapshot.pixels.data());
}
