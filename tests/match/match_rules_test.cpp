// The match steps on hand-placed players: set-up, the order of a frame's turns,
// the rules that put players out, charge the leader and find the winner, and
// the winner screen.
#include "core/frame_counter.h"
#include "core/keys.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "match/match.h"
#include "platform/video.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>

namespace {

constexpr int screenPixels = screenWidth * screenHeight;

// Starts from a real startMatch and then moves the heads to known places, so each test changes
// only what its rule depends on and plays whole frames through play().
class MatchRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        channelMask = ChannelMask{};
        // Not a multiple of 10 or 256: no roaming step, no new colour mask.
        frameCounter = 1;
        fillTestScreen(neutral());
        // Seeded before startMatch, which draws from the generator itself. The fixed seed makes
        // the mask, the sweep direction and all later jitter the same in each run.
        seedRandom(1234);
        startMatch(game);
        // Heads at rest, far apart; each swarm stays at its own head until moved.
        player(0).placeAt(200, 200);
        player(1).placeAt(800, 400);
    }

    static uint32_t neutral() { return mapColour(1, 2, 3); }
    // Twice as bright as the first player's head, which is (100, 0, 0), so counting pixels of this
    // colour tells the swarm from its head.
    static uint32_t firstFollowerColour() { return mapColour(200, 0, 0); }

    Player& player(int index) { return game.players[index]; }

    // Follower k at pixel (300 + 40k, 600), away from both heads, moving right by vx.
    void spreadFollowers(Player& p, int count, int32_t vx)
    {
        // Replaces the ten followers that startMatch gave: after a count of 1 the player has one
        // follower, not eleven. The multiplications by 8 below turn pixels into position units.
        p.spawnFollowers(count);
        for (int k = 0; k < count; ++k)
            p.follower(k) = Mote{(300 + 40 * k) * 8, 600 * 8, vx, 0, 0};
    }

    // Puts follower k of p on the other player's head, where it is spent.
    void onRivalsHead(Player& p, int k, const Player& rival)
    {
        p.follower(k).x = rival.x;
        p.follower(k).y = rival.y;
    }

    void play() { playFrame(game, keys); }

    GameState game;
    FrameInput keys;
};

TEST(MatchStart, SetsUpPlayersPoolAndScreenAndDrawsTheNewMaskLast)
{
    openTestScreen();
    const uint32_t before = mapColour(7, 8, 9);
    fillTestScreen(before);
    // Set by hand so that the erase inside startMatch has a known colour: (100, 100, 100) under
    // this mask gives oldErase.
    channelMask = ChannelMask{1, 0, 1};  // the previous match's mask
    const uint32_t oldErase = mapColour(100, 0, 100);

    // Several seeds, so that each flag comes out both ways.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        GameState game;
        // Leftovers of an earlier match, in the state, the winner and two pickup slots. Each has a
        // value that startMatch must replace, so the checks below can fail.
        game.state = MatchState::MatchOver;
        game.winnerIndex = 1;
        game.pickups.slot(0) = Mote{100, 100, 1, 1, 0};
        game.pickups.slot(999) = Mote{5, 5, 0, 0, 1};
        seedRandom(seed);
        startMatch(game);
        const int drawAfter = gameRandom.next();

        // Replays the seed by hand, in the order startMatch draws: red, green, blue, then the
        // sweep direction. The next number must equal drawAfter, which it would not if startMatch
        // drew once more or once less.
        seedRandom(seed);
        const bool red = gameRandom.next() % 2 != 0;
        const bool green = gameRandom.next() % 2 != 0;
        const bool blue = gameRandom.next() % 2 != 0;
        const int reversed = gameRandom.next() % 2;
        EXPECT_EQ(channelMask.red, red);
        EXPECT_EQ(channelMask.green, green);
        EXPECT_EQ(channelMask.blue, blue);
        EXPECT_EQ(sweepReversed, reversed);
        EXPECT_EQ(drawAfter, gameRandom.next()) << "startMatch takes exactly four draws";

        EXPECT_EQ(game.state, MatchState::Playing);
        EXPECT_EQ(game.winnerIndex, 0);
        const int32_t startX[2] = {800, 7392};
        const uint32_t colours[2] = {mapColour(100, 0, 0), mapColour(0, 100, 0)};
        const uint8_t keyOf[2] = {49, 13};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const Player& p = game.players[i];
            EXPECT_EQ(p.x, startX[i]);
            EXPECT_EQ(p.y, 3072);
            EXPECT_EQ(p.vx, 0);
            EXPECT_EQ(p.vy, 0);
            EXPECT_EQ(p.radius, 80);
            EXPECT_EQ(p.baseRadius, 80);
            EXPECT_EQ(p.getColour(), colours[i]);
            EXPECT_EQ(p.key, keyOf[i]);
            EXPECT_EQ(p.damage, 0.0);
            EXPECT_TRUE(p.alive);
            EXPECT_FALSE(p.charged);
            ASSERT_EQ(p.getFollowerCount(), 10);
            for (int k = 0; k < 10; ++k) {
                EXPECT_EQ(p.follower(k).x, startX[i]);
                EXPECT_EQ(p.follower(k).y, 3072);
                EXPECT_EQ(p.follower(k).vx, 0);
                EXPECT_EQ(p.follower(k).vy, 0);
            }
        }
        // Covers the two slots filled above as well. ASSERT ends the test at the first bad slot
        // instead of reporting one failure for each.
        for (int s = 0; s < PickupPool::slotCount; ++s)
            ASSERT_EQ(game.pickups.slot(s).x, -1) << "slot " << s;

        // Only the first pass has the mask and the fill set above. Later passes erase with the
        // mask drawn by the pass before, on a screen that is already erased.
        if (seed == 1) {
            // The erase used the old mask and left column 1023 and row 767 alone.
            EXPECT_EQ(countPixels(oldErase), 1023 * 767);
            // The last row has 1024 pixels and the last column adds 767, the corner being counted
            // once. With the 1023 * 767 erased pixels that makes up the whole screen.
            EXPECT_EQ(countPixels(before), 1024 + 767);
            EXPECT_EQ(pixelAt(1022, 766), oldErase);
            EXPECT_EQ(pixelAt(1023, 0), before);
            EXPECT_EQ(pixelAt(0, 767), before);
        }
    }
}

// The follower numbered spent, counting from 0, is put on the rival's head. In {10, 9} that is the
// last one, so there is no next follower to sit out.
struct SpentCase {
    int count;
    int spent;
};

// GoogleTest finds this overload through the type's namespace and uses it to describe the
// parameter in its messages, in place of raw bytes.
void PrintTo(const SpentCase& c, std::ostream* out)
{
    *out << "follower " << c.spent << " of " << c.count << " spent";
}

class SpentFollower : public MatchRules, public ::testing::WithParamInterface<SpentCase> {};

TEST_P(SpentFollower, TheNextFollowerSitsOutTheFrameAndTheLoopGoesOn)
{
    const SpentCase c = GetParam();
    Player& first = player(0);
    spreadFollowers(first, c.count, 16);
    onRivalsHead(first, c.spent, player(1));
    // Copied before play(), which removes one follower and shifts those after it. The array limits
    // a case to 16 followers.
    Mote before[16];
    for (int k = 0; k < c.count; ++k)
        before[k] = first.follower(k);

    play();

    ASSERT_EQ(first.getFollowerCount(), c.count - 1);
    EXPECT_EQ(player(1).damage, 2.0);
    for (int index = 0; index < c.count - 1; ++index) {
        SCOPED_TRACE(index);
        // Removal keeps the order and closes the gap. With follower 3 spent, index 2 is still the
        // old 2, while index 3 now holds the old 4.
        const int formerIndex = index < c.spent ? index : index + 1;
        const Mote& was = before[formerIndex];
        const Mote& now = first.follower(index);
        // With follower 3 spent this is the old 4, which has slid into index 3 when the turn is
        // already done with that index.
        if (formerIndex == c.spent + 1) {
            // Neither erased nor moved, but drawn where it stands.
            EXPECT_EQ(now.x, was.x);
            EXPECT_EQ(now.y, was.y);
            EXPECT_EQ(now.vx, was.vx);
            EXPECT_EQ(now.vy, was.vy);
            EXPECT_EQ(pixelAt(now.x >> 3, now.y >> 3), firstFollowerColour());
        } else {
            // Moved exactly once: velocity plus a jitter of 0 or 1.
            EXPECT_GE(now.x - was.x, 16);
            EXPECT_LE(now.x - was.x, 17);
            EXPECT_GE(now.y - was.y, 0);
            EXPECT_LE(now.y - was.y, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MatchRules, SpentFollower, ::testing::Values(SpentCase{10, 3}, SpentCase{10, 9}));

TEST_F(MatchRules, OutByDamageErasesAndRemovesTheWholeSwarm)
{
    Player& first = player(0);
    spreadFollowers(first, 12, 0);
    for (int k = 0; k < 12; ++k)
        first.drawFollower(k, true);
    // Shows that the swarm is on the screen first; without it, the count of zero after the frame
    // would prove nothing.
    ASSERT_GT(countPixels(firstFollowerColour()), 0);
    // Twenty is the damage at which a player goes out, and it is checked in the player's own turn.
    first.damage = 20.0;

    play();

    EXPECT_FALSE(first.alive);
    EXPECT_EQ(first.getFollowerCount(), 0);
    // Drawn in the turn, then erased as the player went out.
    EXPECT_EQ(countPixels(firstFollowerColour()), 0);
    EXPECT_TRUE(player(1).alive);
    EXPECT_EQ(game.state, MatchState::Playing);
}

TEST_F(MatchRules, OutByLosingTheLastFollower)
{
    Player& first = player(0);
    first.spawnFollowers(1);
    onRivalsHead(first, 0, player(1));

    play();

    EXPECT_EQ(first.getFollowerCount(), 0);
    // No damage at all, so the empty swarm alone put the player out. The spent follower still cost
    // the rival 2.
    EXPECT_EQ(first.damage, 0.0);
    EXPECT_FALSE(first.alive);
    EXPECT_EQ(player(1).damage, 2.0);
}

TEST_F(MatchRules, PlayerHitToTwentyInRivalsTurnTakesOneMoreTurnThenTheRivalWins)
{
    Player& first = player(0);
    Player& second = player(1);
    // One hit adds 2, so the single follower placed below brings the player to exactly 20.
    first.damage = 18.0;
    first.setVelocity(16, 0);
    // The numbers keep the other rule out of the way: the first player has three followers to
    // keep, and the second has one left after spending one, so neither goes out through an empty
    // swarm.
    spreadFollowers(first, 3, 0);
    spreadFollowers(second, 2, 0);
    second.follower(0).x = first.x + 16;  // where the first head will be after its step
    second.follower(0).y = first.y;

    play();  // the first player moves, then is hit to 20
    EXPECT_EQ(first.damage, 20.0);
    EXPECT_TRUE(first.alive);
    EXPECT_EQ(game.state, MatchState::Playing);
    const int32_t xAfterFirstFrame = first.x;

    play();  // its last turn: it still moves, then goes out
    EXPECT_EQ(first.x, xAfterFirstFrame + 16);
    EXPECT_FALSE(first.alive);
    EXPECT_EQ(first.getFollowerCount(), 0);
    EXPECT_EQ(game.state, MatchState::Playing) << "both took a turn: no winner yet";

    play();  // the survivor alone takes a turn
    EXPECT_EQ(first.x, xAfterFirstFrame + 16);
    EXPECT_EQ(game.state, MatchState::Winner);
    EXPECT_EQ(game.winnerIndex, 1);
}

TEST_F(MatchRules, WinnerIsFoundInTheFrameAfterADeath)
{
    player(1).damage = 20.0;
    // Deliberately the wrong index, so that the 0 expected at the end must have been written by
    // the winning frame and is not left over from startMatch.
    game.winnerIndex = 1;

    play();
    EXPECT_FALSE(player(1).alive);
    // Player 1 still took its turn in this frame, so two players had turns. A winner needs a frame
    // in which just one does, which is the next.
    EXPECT_EQ(game.state, MatchState::Playing);

    play();
    EXPECT_EQ(game.state, MatchState::Winner);
    EXPECT_EQ(game.winnerIndex, 0);
}

TEST_F(MatchRules, NoWinnerWhenBothGoOutInOneFrameAndPickupsRunOn)
{
    player(0).damage = 20.0;
    player(1).damage = 20.0;
    // Pixel (512, 384), moving right by 2 pixels a frame, which keeps it well away from the edges
    // for the frames played here.
    game.pickups.slot(0) = Mote{4096, 3072, 16, 0, 0};

    play();
    EXPECT_FALSE(player(0).alive);
    EXPECT_FALSE(player(1).alive);

    // With both players out, no frame has exactly one turn taken, so the match stays in Playing
    // and only the pickups move.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const int32_t pickupX = game.pickups.slot(0).x;
        play();
        EXPECT_EQ(game.state, MatchState::Playing);
        EXPECT_EQ(game.winnerIndex, 0);
        // Moved by its velocity and a jitter of -1, 0 or 1.
        EXPECT_GE(game.pickups.slot(0).x - pickupX, 15);
        EXPECT_LE(game.pickups.slot(0).x - pickupX, 17);
    }
}

// A damage0 of 20 puts the first player out in its own turn, and oneSpent0 costs it one follower
// during the frame. The last two fields are the charged flags expected after that single frame.
struct ChargeCase {
    const char* name;
    int followers0;
    int followers1;
    double damage0;
    bool oneSpent0;
    bool charged0;
    bool charged1;
};

void PrintTo(const ChargeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChargeRule : public MatchRules, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeRule, ChargesTheLeaderFromThirtyOneFollowers)
{
    const ChargeCase c = GetParam();
    player(0).spawnFollowers(c.followers0);
    player(1).spawnFollowers(c.followers1);
    player(0).damage = c.damage0;
    // The first player ends this frame with 30 followers, one below the limit, and is still
    // charged because the count was taken before its turn.
    if (c.oneSpent0)
        onRivalsHead(player(0), 0, player(1));

    play();

    EXPECT_EQ(player(0).charged, c.charged0);
    EXPECT_EQ(player(1).charged, c.charged1);
}

INSTANTIATE_TEST_SUITE_P(MatchRules, ChargeRule,
                         ::testing::Values(ChargeCase{"leads with 31", 31, 10, 0.0, false, true, false},
                                           ChargeCase{"leads with 30", 30, 10, 0.0, false, false, false},
                                           ChargeCase{"tie at 31 goes to index 0", 31, 31, 0.0, false, true, false},
                                           ChargeCase{"second leads with 31", 10, 31, 0.0, false, false, true},
                                           ChargeCase{"counted before a follower is spent", 31, 10, 0.0, true, true,
                                                      false},
                                           ChargeCase{"leader out in that turn", 31, 10, 20.0, false, true, false}));

TEST_F(MatchRules, EscapeInTheWinningFrameGivesWinnerThenExit)
{
    // Already out before the frame begins, so only one player takes a turn and the winner is found
    // in this very frame.
    player(1).alive = false;
    keys.escape = true;

    play();
    // The win outranks Escape within the frame. The key is still held when the winner screen reads
    // it, and there it ends the program.
    EXPECT_EQ(game.state, MatchState::Winner);
    EXPECT_EQ(game.winnerIndex, 0);

    winnerFrame(game, keys);
    EXPECT_EQ(game.state, MatchState::Exit);
}

struct WinnerKeysCase {
    int winner;
    bool key1;
    bool keyReturn;
    bool escape;
    MatchState expected;
};

void PrintTo(const WinnerKeysCase& c, std::ostream* out)
{
    *out << "winner " << c.winner << (c.key1 ? " +1" : "") << (c.keyReturn ? " +Return" : "")
         << (c.escape ? " +Escape" : "");
}

class WinnerScreen : public MatchRules, public ::testing::WithParamInterface<WinnerKeysCase> {};

// Each winner is paired with its own key. That key starts a new match even when Escape is held
// too; Escape alone exits, and no key leaves the screen up.
TEST_P(WinnerScreen, PaintsTheWinnersColourAndReadsTheKeys)
{
    const WinnerKeysCase c = GetParam();
    game.state = MatchState::Winner;
    game.winnerIndex = c.winner;
    keys.firstPlayer = c.key1;
    keys.secondPlayer = c.keyReturn;
    keys.escape = c.escape;

    winnerFrame(game, keys);

    EXPECT_EQ(game.state, c.expected);
    // The whole screen, last column and row included, whichever keys are held. The erase at the
    // start of a match covers less.
    EXPECT_EQ(countPixels(player(c.winner).getColour()), screenPixels);
}

INSTANTIATE_TEST_SUITE_P(MatchRules, WinnerScreen,
                         ::testing::Values(WinnerKeysCase{0, true, false, false, MatchState::MatchOver},
                                           WinnerKeysCase{1, false, true, false, MatchState::MatchOver},
                                           WinnerKeysCase{0, true, false, true, MatchState::MatchOver},
                                           WinnerKeysCase{1, false, true, true, MatchState::MatchOver},
                                           WinnerKeysCase{1, false, false, true, MatchState::Exit},
                                           WinnerKeysCase{0, false, false, false, MatchState::Winner}));

TEST_F(MatchRules, NewMatchAfterWinnerScreenKeepsTheWinnersColourInTheLastColumnAndRow)
{
    game.state = MatchState::Winner;
    game.winnerIndex = 1;
    // No key is held, so this frame only paints and the state stays Winner.
    winnerFrame(game, keys);
    const uint32_t winnerColour = mapColour(0, 100, 0);
    // Chosen after the painting so that the next erase is pure blue, (0, 0, 100), and cannot be
    // mistaken for the winner's green.
    channelMask = ChannelMask{0, 0, 1};
    endMatch(game);

    startMatch(game);

    EXPECT_EQ(countPixels(mapColour(0, 0, 100)), 1023 * 767);
    EXPECT_EQ(countPixels(winnerColour), 1024 + 767);
    EXPECT_EQ(pixelAt(1023, 0), winnerColour);
    EXPECT_EQ(pixelAt(0, 767), winnerColour);
    EXPECT_EQ(pixelAt(1023, 767), winnerColour);
}

}  // namespace
