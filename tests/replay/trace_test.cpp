/*
 * Checks the running hash, the reading of the screen and the trace line against results worked out
 * separately here. A second plain hash and a little-endian writer build the bytes that should have
 * gone in, so the tests pin down byte order, field order and scan order, not just that two runs
 * agree. The screen tests open a test screen, fill it and then set single pixels. The last test
 * joins the parts: it fills a game state by hand and spells out the whole line, with the hashes of
 * followers, pickups and screen inside it.
 */
#include "replay/trace.h"

#include "core/fnv1a.h"
#include "support/test_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 64-bit FNV-1a over plain bytes, written out here from its definition.
uint64_t fnvOf(const std::vector<uint8_t>& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    // The byte is mixed in before the multiplication, and the product wraps at 64 bits, which
    // unsigned arithmetic guarantees.
    for (const uint8_t b : bytes)
        hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

// Going through uint32_t first gives a negative value its two's complement bits and keeps the
// shifts free of sign: -2 becomes fe ff ff ff, lowest byte first.
void appendLittleEndian(std::vector<uint8_t>& bytes, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    bytes.push_back(static_cast<uint8_t>(bits));
    bytes.push_back(static_cast<uint8_t>(bits >> 8));
    bytes.push_back(static_cast<uint8_t>(bits >> 16));
    bytes.push_back(static_cast<uint8_t>(bits >> 24));
}

std::string hex16(uint64_t value)
{
    // Sixteen digits and the closing zero. Leading zeros are kept, so that the text has the same
    // length for every hash.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

TEST(TraceHash, MatchesPublishedFnv1aVectors)
{
    Fnv1a nothing;
    // With no bytes added the value is the starting one. An empty list therefore shows as
    // cbf29ce484222325 in the trace lines further down.
    EXPECT_EQ(nothing.value(), 0xcbf29ce484222325ull);
    Fnv1a a;
    a.addByte('a');
    EXPECT_EQ(a.value(), 0xaf63dc4c8601ec8cull);
    Fnv1a foobar;
    for (const char c : std::string("foobar"))
        foobar.addByte(static_cast<uint8_t>(c));
    EXPECT_EQ(foobar.value(), 0x85944171f73967e8ull);
}

TEST(TraceHash, IntegersGoInAsFourLittleEndianTwosComplementBytes)
{
    // 0x04030201 has four different bytes, so a wrong order shows; the negative values and the two
    // extremes test the sign.
    for (const int32_t value : {0, 1, 0x04030201, -1, -2, INT32_MIN, INT32_MAX}) {
        std::vector<uint8_t> bytes;
        appendLittleEndian(bytes, value);
        Fnv1a hash;
        hash.addInt(value);
        EXPECT_EQ(hash.value(), fnvOf(bytes)) << value;
    }
    // The bytes of -2 written out once without appendLittleEndian, so that a mistake in that
    // helper cannot hide one in addInt.
    Fnv1a byHand;
    for (const uint8_t b : {0xfe, 0xff, 0xff, 0xff})
        byHand.addByte(b);
    Fnv1a minusTwo;
    minusTwo.addInt(-2);
    EXPECT_EQ(minusTwo.value(), byHand.value());
}

TEST(TraceHash, ScreenIsHashedRowByRowAsRedGreenBlue)
{
    openTestScreen();
    // Three different channel values, so that swapping red and blue would change the hash of the
    // plain background as well.
    const uint8_t base[3] = {1, 2, 3};
    fillTestScreen(mapColour(base[0], base[1], base[2]));
    // Two pixels that trade places if the scan ran column by column, and the corner.
    putPixel(screen, 1, 0, mapColour(200, 100, 50));
    putPixel(screen, 0, 1, mapColour(7, 8, 9));
    // The last pixel of the last row: a scan that stops one column or one row short misses it.
    putPixel(screen, 1023, 767, mapColour(255, 0, 128));

    std::vector<uint8_t> bytes;
    bytes.reserve(1024 * 768 * 3);
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            std::vector<uint8_t> rgb(base, base + 3);
            if (x == 1 && y == 0)
                rgb = {200, 100, 50};
            else if (x == 0 && y == 1)
                rgb = {7, 8, 9};
            else if (x == 1023 && y == 767)
                rgb = {255, 0, 128};
            bytes.insert(bytes.end(), rgb.begin(), rgb.end());
        }
    }
    // Compared as text so that a mismatch prints in the form the trace uses.
    EXPECT_EQ(hex16(hashScreen()), hex16(fnvOf(bytes)));
}

TEST(TraceHash, ScreenChannelsComeFromTheMasksEvenWhenTheShiftsAreUnset)
{
    openTestScreen();
    fillTestScreen(0);
    putPixel(screen, 5, 0, mapColour(200, 100, 50));
    // Emscripten's SDL fills in a format's masks but leaves its shifts at 0.
    SDL_PixelFormat& format = *screen->format;
    // The format belongs to the screen, so its shifts are kept and put back before the first
    // check, and a failure cannot leave them at 0.
    const Uint8 shifts[3] = {format.Rshift, format.Gshift, format.Bshift};
    format.Rshift = format.Gshift = format.Bshift = 0;
    std::vector<uint8_t> rgb(3 * 1024);
    readScreenRow(0, rgb.data());
    format.Rshift = shifts[0];
    format.Gshift = shifts[1];
    format.Bshift = shifts[2];
    // Three bytes to a pixel puts pixel 5 at bytes 15 to 17. The next three are its neighbour,
    // which still has the fill colour.
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 15, rgb.begin() + 18), (std::vector<uint8_t>{200, 100, 50}));
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 18, rgb.begin() + 21), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(TraceLine, SpellsEveryFieldInOrder)
{
    openTestScreen();
    fillTestScreen(mapColour(0, 0, 0));

    GameState game;
    game.state = MatchState::Winner;
    game.winnerIndex = 1;
    game.players = std::make_unique<Player[]>(2);
    Player& first = game.players[0];
    first.x = -8;
    first.y = 3072;
    first.vx = -3;
    first.vy = 4;
    first.radius = 81;
    first.radiusSpeed = -1;
    first.growing = false;
    first.damage = 6.0;
    first.charged = true;
    first.alive = false;
    // The followers must exist before the two lines below can set them.
    first.spawnFollowers(2);
    first.follower(0) = Mote{10, -20, 3, -4, 9};  // kind plays no part in the hash
    first.follower(1) = Mote{-1, 0, 2147483647, -2147483647 - 1, 0};
    Player& second = game.players[1];
    second.x = 7392;
    second.y = 3072;
    second.radius = 80;

    // Clears the slots first, so that only the ones set below can count as live.
    game.pickups.resetPickups();
    game.pickups.slot(7) = Mote{100, 200, -3, 4, 1};
    // An x of 0 still counts as live, while the -2 below does not. Slot 99 is also the last one in
    // play.
    game.pickups.slot(99) = Mote{0, 5, 6, 7, 0};
    game.pickups.slot(40) = Mote{-2, 5, 6, 7, 0};   // not live
    game.pickups.slot(100) = Mote{50, 5, 6, 7, 0};  // beyond the slots in play

    std::vector<uint8_t> swarm;
    for (const int32_t v : {10, -20, 3, -4, -1, 0, 2147483647, -2147483647 - 1})
        appendLittleEndian(swarm, v);
    std::vector<uint8_t> pickups;
    // Each live pickup goes in as its slot number and then its five values, in slot order: 7
    // before 99. Unlike a follower's, its kind is part of the hash.
    for (const int32_t v : {7, 100, 200, -3, 4, 1, 99, 0, 5, 6, 7, 0})
        appendLittleEndian(pickups, v);

    // After the two radius fields come growing, damage, charged, alive and the follower count, so
    // the first player's 0,6,1,0,2 reads: not growing, 6, charged, not alive, two followers. The
    // second player was left mostly at its defaults, which print as growing and alive, and having
    // no followers it gets the hash of nothing.
    const std::string expected = "f=42 s=2 w=1 p0=-8,3072,-3,4,81,-1,0,6,1,0,2," + hex16(fnvOf(swarm)) +
                                 " p1=7392,3072,0,0,80,0,1,0,0,1,0,cbf29ce484222325 pk=2," + hex16(fnvOf(pickups)) +
                                 " scr=" + hex16(hashScreen());
    EXPECT_EQ(traceLine(42, game), expected);

    // Exit prints as -1, and the winner index is printed whatever the state is.
    game.state = MatchState::Exit;
    game.pickups.resetPickups();
    const std::string exitLine = traceLine(7, game);
    EXPECT_EQ(exitLine.compare(0, 14, "f=7 s=-1 w=1 p"), 0) << exitLine;
    EXPECT_NE(exitLine.find(" pk=0,cbf29ce484222325 scr="), std::string::npos) << exitLine;
}

}  // namespace
