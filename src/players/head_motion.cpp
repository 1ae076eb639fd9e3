#include "core/frame_counter.h"
#include "core/geometry.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "platform/video.h"
#include "players/player.h"

#include <cmath>

namespace {

constexpr int edgeMargin = 5;
constexpr int32_t speedLimit = 30;
constexpr int roamingPeriod = 10;
constexpr double fullTurn = 6.28;  // a little short of 2 pi: the samples due south, west and north sit 15 pixels out
constexpr double sampleDistance = 16.0;
constexpr double nudge = 5.0;

// Takes one unit off a component that is over the limit.
int32_t slowDown(int32_t v)
{
    if (v > speedLimit)
        return v - 1;
    if (v < -speedLimit)
        return v + 1;
    return v;
}

// One unit towards the target, none when level with it.
int32_t pullTowards(int32_t v, int32_t offset)
{
    if (offset > 0)
        return v - 1;
    if (offset < 0)
        return v + 1;
    return v;
}

}  // namespace

void Player::moveHead(bool keyHeld)
{
    x += vx;
    y += vy;

    // A step that ends inside the margin is taken back and the velocity turned around.
    const int32_t pr = toPixels(radius);
    const int32_t px = toPixels(x);
    if (px < pr + edgeMargin || px + pr + edgeMargin >= screenWidth) {
        x -= vx;
        vx = -vx;
    }
    const int32_t py = toPixels(y);
    if (py < pr + edgeMargin || py + pr + edgeMargin >= screenHeight) {
        y -= vy;
        vy = -vy;
    }

    vx = slowDown(vx);
    vy = slowDown(vy);

    if (keyHeld)
        steerTowardsFollowers();
    else if (frameCounter % roamingPeriod == 0)
        roam();

    pulse();
}

void Player::steerTowardsFollowers()
{
    for (int32_t i = 0; i < followerCount; ++i) {
        vx = pullTowards(vx, x - followers[i].x);
        vy = pullTowards(vy, y - followers[i].y);
    }
}

void Player::roam()
{
    const int32_t px = toPixels(x);
    const int32_t py = toPixels(y);
    int best = 0;
    int bestIndex = -1;  // no bright sample: the nudge still goes, at angle -6.28 / 16
    for (double k = 0.0; k < 16.0; k += 1.0) {
        const double a = k * fullTurn / 16;
        const int column = px + static_cast<int>(std::trunc(sampleDistance * std::cos(a)));
        const int row = py + static_cast<int>(std::trunc(sampleDistance * std::sin(a)));
        const int sample = fieldSample(column, row);
        if (sample > best) {
            best = sample;
            bestIndex = static_cast<int>(k);
        }
    }
    const double b = bestIndex * fullTurn / 16;
    vx = static_cast<int32_t>(std::trunc(vx + nudge * std::cos(b)));
    vy = static_cast<int32_t>(std::trunc(vy + nudge * std::sin(b)));
}

void Player::pulse()
{
    // A spring around baseRadius whose swing widens, restarted from rest below
    // half or above twice the base.
    if (radius > baseRadius)
        growing = false;
    if (radius < baseRadius)
        growing = true;
    if (radius > 2 * baseRadius) {
        growing = false;
        radiusSpeed = 0;
    }
    if (radius < baseRadius / 2) {
        growing = true;
        radiusSpeed = 0;
    }
    radiusSpeed += growing ? 1 : -1;
    radius += radiusSpeed;
}
