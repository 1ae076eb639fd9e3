#include "core/geometry.h"
#include "core/random.h"
#include "gfx/disc.h"
#include "gfx/erase.h"
#include "platform/video.h"
#include "players/player.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int followerRadius = 3;
constexpr int followerEraseHalf = 4;  // one pixel more than the disc on each side

// A charged head's channel: 1 only when radius and the draw are both odd.
uint8_t chargedHeadChannel(int32_t radius)
{
    return static_cast<uint8_t>((3 * static_cast<int64_t>(radius) * drawRandom()) % 2);
}

uint32_t chargedFollowerColour()
{
    const uint8_t blue = static_cast<uint8_t>(drawRandom() % 256);
    const uint8_t green = static_cast<uint8_t>(drawRandom() % 256);
    const uint8_t red = static_cast<uint8_t>(drawRandom() % 256);
    return mapColour(red, green, blue);
}

}  // namespace

void Player::drawHead(bool show) const
{
    const int32_t hx = toPixels(x);
    const int32_t hy = toPixels(y);
    const int32_t hr = toPixels(radius);
    if (!show) {
        fillErase(hx - hr, hy - hr, hx + hr, hy + hr);
        return;
    }
    uint32_t rimColour;
    uint32_t fillColour;
    if (charged) {
        rimColour = 0;
        const uint8_t blue = chargedHeadChannel(radius);
        const uint8_t green = chargedHeadChannel(radius);
        const uint8_t red = chargedHeadChannel(radius);
        fillColour = mapColour(red, green, blue);
    } else {
        rimColour = colour;
        // The grey darkens by 20 for every 2 points of damage and wraps past black.
        const auto grey = static_cast<uint8_t>(static_cast<int>(std::trunc((20.0 - damage) * 10.0)));
        fillColour = mapColour(grey, grey, grey);
    }
    drawDisc(hx, hy, hr, rimColour, fillColour);
}

void Player::drawFollower(int32_t index, bool show) const
{
    const int32_t px = toPixels(followers[index].x);
    const int32_t py = toPixels(followers[index].y);
    if (!show) {
        fillErase(px - followerEraseHalf, py - followerEraseHalf, px + followerEraseHalf, py + followerEraseHalf);
        return;
    }
    uint32_t fillColour;
    uint32_t rimColour;
    if (charged) {
        fillColour = chargedFollowerColour();
        rimColour = chargedFollowerColour();
    } else {
        // The whole pixel value shifted, not channel by channel.
        fillColour = colour << 1;
        rimColour = colour << 1;
    }
    drawDisc(px, py, followerRadius, rimColour, fillColour);
}
