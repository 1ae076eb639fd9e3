/*
 * Builds one text line from the match state at the time of the call. Single values are printed in
 * decimal, while followers, pickups and screen pixels are each folded into a hash, so the line
 * stays short however many there are. The screen is read back during the call, so that hash covers
 * whatever was last drawn.
 */
#include "replay/trace.h"

#include "core/fnv1a.h"
#include "platform/video.h"

#include <cinttypes>
#include <cstdio>

namespace {

std::string hex(uint64_t hash)
{
    // Sixteen zero-padded digits and the terminating null: 42 gives 000000000000002a.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

std::string playerFields(const Player& p)
{
    Fnv1a swarm;
    for (int32_t i = 0; i < p.getFollowerCount(); ++i) {
        const Mote& f = p.follower(i);
        swarm.addInt(f.x);
        swarm.addInt(f.y);
        swarm.addInt(f.vx);
        swarm.addInt(f.vy);
    }
    char text[256];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,", p.x, p.y, p.vx, p.vy, p.radius, p.radiusSpeed,
                  p.growing ? 1 : 0, p.damageLevel(), p.charged ? 1 : 0, p.alive ? 1 : 0, p.getFollowerCount());
    return text + hex(swarm.value());
}

std::string pickupFields(const PickupPool& pool)
{
    Fnv1a hash;
    int live = 0;
    for (int i = 0; i < PickupPool::slotsInPlay; ++i) {
        const Mote& p = pool.slot(i);
        // A negative x marks an empty slot. The slot number is hashed too, so the same pickup in
        // another slot changes the hash.
        if (p.x < 0)
            continue;
        ++live;
        hash.addInt(i);
        hash.addInt(p.x);
        hash.addInt(p.y);
        hash.addInt(p.vx);
        hash.addInt(p.vy);
        hash.addInt(p.kind);
    }
    return std::to_string(live) + "," + hex(hash.value());
}

}  // namespace

uint64_t hashScreen()
{
    uint8_t rgb[3 * screenWidth];
    Fnv1a hash;
    for (int y = 0; y < screenHeight; ++y) {
        readScreenRow(y, rgb);
        for (const uint8_t byte : rgb)
            hash.addByte(byte);
    }
    return hash.value();
}

std::string traceLine(int32_t frame, const GameState& game)
{
    return "f=" + std::to_string(frame) + " s=" + std::to_string(static_cast<int>(game.state)) +
           " w=" + std::to_string(game.winnerIndex) + " p0=" + playerFields(game.players[0]) +
           " p1=" + playerFields(game.players[1]) + " pk=" + pickupFields(game.pickups) + " scr=" + hex(hashScreen());
}
