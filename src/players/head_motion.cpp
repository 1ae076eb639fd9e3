#include "core/frame_counter.h"
#include "core/geometry.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "platform/video.h"
#include "players/motion_rules.h"
#include "players/player.h"

#include <cmath>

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
