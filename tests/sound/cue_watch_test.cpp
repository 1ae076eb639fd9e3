// The sounds a frame calls for, found by watching the game: laid-out frames whose
// events are known by construction (among them those the state alone cannot tell
// apart), the frames that call for nothing, and every event of a whole match
// against a reading of the state that does not use the players' tallies.
#include "computer/computer_input.h"
#include "core/frame_counter.h"
#include "core/geometry.h"
#include "core/random.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "sound/cue_watch.h"
#include "support/match_layout.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Heard = std::set<std::pair<Effect, int>>;

// A set drops the order and any repeats, so two equal cues for one player count as one. Tests that
// care about order or number look at the cues themselves.
Heard heardOf(const FrameCues& cues)
{
    Heard heard;
    for (const SoundCue& cue : cues)
        heard.insert({cue.effect, cue.player});
    return heard;
}

// Players at rest at (200, 384) and (600, 384), ten followers on each head.
GameState laidOutMatch()
{
    startTestProgram(11);
    GameState game = matchInPlay();
    setUpPlayer(game.players[0], 200, 384, 10, 0.0);
    setUpPlayer(game.players[1], 600, 384, 10, 0.0);
    game.pickups.resetPickups();
    return game;
}

// The follower sits exactly on the centre of the other player's head, so the next frame played
// spends it as a strike.
void followerOnRivalHead(GameState& game, int striker)
{
    Mote& f = game.players[striker].follower(0);
    f.x = game.players[1 - striker].x;
    f.y = game.players[1 - striker].y;
}

// The whole slot is overwritten with a pickup at rest on the head, to be collected in the next
// frame. Kind 0 brings a recruit and kind 1 a mend.
void pickupOnHead(GameState& game, int slot, int player, int32_t kind)
{
    game.pickups.slot(slot) = Mote{game.players[player].x, game.players[player].y, 0, 0, kind};
}

struct LaidOutFrame {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*layOut)(GameState& game);
    Heard expected;  // the first frame's
    int32_t xOfFirst;  // the pixel column of the first cue found
};

TEST(CueWatch, EachLaidOutFrameCallsForItsSounds)
{
    // A strike sounds for both sides, landed for the striker and taken for the rival, and is
    // placed at the head that was hit: column 600 when the first player strikes, 200 when the
    // second does.
    const LaidOutFrame frames[] = {
        {"a follower spent on the rival's head", [](GameState& g) { followerOnRivalHead(g, 0); },
         {{Effect::hitLanded, 0}, {Effect::hitTaken, 1}}, 600},
        {"the second player's strike", [](GameState& g) { followerOnRivalHead(g, 1); },
         {{Effect::hitLanded, 1}, {Effect::hitTaken, 0}}, 200},
        {"a white pickup", [](GameState& g) { pickupOnHead(g, 5, 1, 0); }, {{Effect::recruit, 1}}, 600},
        {"a pink pickup at no damage", [](GameState& g) { pickupOnHead(g, 5, 0, 1); }, {{Effect::mend, 0}}, 200},
        // The hit's mend and the pickup's cancel the hit taken earlier: the damage alone shows neither.
        {"a hit and a mend in one frame",
         [](GameState& g) {
             g.players[0].damage = 2.0;
             followerOnRivalHead(g, 0);
             pickupOnHead(g, 0, 0, 1);
         },
         {{Effect::hitLanded, 0}, {Effect::hitTaken, 1}, {Effect::mend, 0}}, 600},
        // A charged rival takes no damage and the beaten striker's followers are cleared:
        // nothing in the state shows the follower spent.
        {"a beaten player's last strike on a charged rival",
         [](GameState& g) {
             g.players[0].damage = 20.0;
             g.players[1].charge();
             followerOnRivalHead(g, 0);
         },
         {{Effect::hitLanded, 0}, {Effect::hitTaken, 1}, {Effect::out, 0}}, 600},
        {"the leader charged", [](GameState& g) { g.players[1].spawnFollowers(31); }, {{Effect::charged, 1}}, 600},
        {"a player out", [](GameState& g) { g.players[1].damage = 20.0; }, {{Effect::out, 1}}, 600},
    };
    for (const LaidOutFrame& frame : frames) {
        SCOPED_TRACE(frame.what);
        GameState game = laidOutMatch();
        frame.layOut(game);
        // The watch is new for each row and looks once after the layout, so the changes made by
        // hand become its starting point and just the played frame's events are reported.
        CueWatch watch;
        frameCounter = 100;
        EXPECT_EQ(watch.look(game, frameCounter).count, 0) << "the first frame seen only sets the watch";
        // Seeding again for each row keeps the random numbers of its frame independent of the rows
        // before it.
        seedRandom(3);
        stepFrame(game, FrameInput{});
        const FrameCues cues = watch.look(game, frameCounter);
        EXPECT_EQ(heardOf(cues), frame.expected);
        // Stops the test before the first cue is read from an empty list.
        ASSERT_GT(cues.count, 0);
        EXPECT_EQ(cues.cues[0].x, frame.xOfFirst);
    }
}

// Three frames in turn: the rival goes out, the other player is named winner, and then nothing,
// which shows that the winner's cue belongs to the change of state and not to the state itself.
TEST(CueWatch, TheWinnerSoundsAFrameAfterTheRivalFalls)
{
    GameState game = laidOutMatch();
    game.players[1].damage = 20.0;
    CueWatch watch;
    frameCounter = 100;
    watch.look(game, frameCounter);
    stepFrame(game, FrameInput{});
    EXPECT_EQ(heardOf(watch.look(game, frameCounter)), (Heard{{Effect::out, 1}}));
    stepFrame(game, FrameInput{});
    const FrameCues cues = watch.look(game, frameCounter);
    EXPECT_EQ(heardOf(cues), (Heard{{Effect::winner, 0}}));
    EXPECT_EQ(cues.cues[0].x, toPixels(game.players[0].x));
    stepFrame(game, FrameInput{});
    EXPECT_EQ(watch.look(game, frameCounter).count, 0) << "the winner screen goes on silently";
}

// The frame number is handed to look by hand, apart from the real counter, so that pauses and
// jumps can be staged. Each look comes after a real strike; silence therefore means the cues were
// held back and not that nothing happened.
TEST(CueWatch, AFrameShownAgainOrAJumpCallsForNothing)
{
    GameState game = laidOutMatch();
    CueWatch watch;
    frameCounter = 100;
    watch.look(game, 100);
    followerOnRivalHead(game, 0);
    stepFrame(game, FrameInput{});
    const int32_t played = frameCounter;
    EXPECT_EQ(watch.look(game, played).count, 2);
    EXPECT_EQ(watch.look(game, played).count, 0) << "the same frame again (a pause)";
    followerOnRivalHead(game, 0);
    stepFrame(game, FrameInput{});
    // One frame more than the watch accepts between two looks. The last check goes ahead by
    // exactly mostFramesAtOnce and is still heard, so the limit itself is included.
    EXPECT_EQ(watch.look(game, played + 1 + CueWatch::mostFramesAtOnce).count, 0) << "a jump ahead";
    followerOnRivalHead(game, 0);
    stepFrame(game, FrameInput{});
    EXPECT_EQ(watch.look(game, played).count, 0) << "a jump back";
    followerOnRivalHead(game, 0);
    stepFrame(game, FrameInput{});
    EXPECT_EQ(watch.look(game, played + CueWatch::mostFramesAtOnce).count, 2) << "frames played at 8x";
}

// The watch has not looked before, yet the start of a match is still reported. The cue belongs to
// no player, hence the -1. Closing ends the match without a sound, and the frame after it starts
// another with the same cue.
TEST(CueWatch, AMatchStartsWithItsSoundAtTheCentre)
{
    startTestProgram(5);
    GameState game;
    CueWatch watch;
    stepFrame(game, FrameInput{});
    const FrameCues first = watch.look(game, frameCounter);
    EXPECT_EQ(heardOf(first), (Heard{{Effect::newMatch, -1}}));
    EXPECT_EQ(first.cues[0].x, screenMiddle);
    FrameInput close;
    close.closeRequested = true;
    stepFrame(game, close);
    EXPECT_EQ(watch.look(game, frameCounter).count, 0) << "the closing frame itself";
    stepFrame(game, FrameInput{});
    EXPECT_EQ(heardOf(watch.look(game, frameCounter)), (Heard{{Effect::newMatch, -1}}));
}

// ---- a whole match, read from the state without the tallies ----------------------

struct PlayerSeen {
    std::vector<Mote> followers;
    int32_t headX = 0, headY = 0;
    bool alive = true, charged = false;
};
// A copy by value of what one frame left behind, so that it can still be compared once the game
// has moved on. The defaults describe the time before any match: nobody out, nobody charged and no
// winner.
struct GameSeen {
    MatchState state = MatchState::MatchOver;
    int winnerIndex = 0;
    PlayerSeen players[playerCount];
    Mote slots[PickupPool::slotsInPlay];
};

GameSeen see(const GameState& game)
{
    GameSeen seen;
    seen.state = game.state;
    seen.winnerIndex = game.winnerIndex;
    // The players may not exist before the first match; the loop then does nothing and the
    // defaults stand.
    for (int i = 0; i < playerCount && game.players; ++i) {
        const Player& p = game.players[i];
        for (int32_t f = 0; f < p.getFollowerCount(); ++f)
            seen.players[i].followers.push_back(p.follower(f));
        // This assignment replaces the whole entry, so the followers gathered just above have to
        // be handed back in or they would be lost.
        seen.players[i] = {seen.players[i].followers, p.x, p.y, p.alive, p.charged};
    }
    for (int s = 0; s < PickupPool::slotsInPlay; ++s)
        seen.slots[s] = game.pickups.slot(s);
    return seen;
}

// Stands in for the frame before a match's first, for which the previous game's remains would be
// the wrong comparison. Ten followers each is the count that matters, as readFrame uses the size
// of the earlier swarm and not its positions; an x of -1 marks a slot as empty.
GameSeen freshMatch()
{
    GameSeen seen;
    for (PlayerSeen& p : seen.players)
        p.followers.resize(10);
    for (Mote& slot : seen.slots)
        slot.x = -1;
    return seen;
}

// What the state says the frame called for: `known` the sounds it can tell, and of
// those, `expected` the ones that happened.
struct Reading {
    // Keeping the two sets apart lets a frame say "cannot tell" as well as yes and no: a sound
    // missing from known is not compared at all, while one in known but not in expected must stay
    // unheard.
    Heard known;
    Heard expected;
    void note(Effect effect, int player, bool happened)
    {
        known.insert({effect, player});
        if (happened)
            expected.insert({effect, player});
    }
};

// The column is passed separately because the caller tries several for one pickup. The squares are
// taken in 64 bits so that distant points cannot overflow. Reach is strict: offsets of 180 and 240
// give 90000, exactly 300 squared, and are out of reach.
bool near(const Mote& pickup, int32_t x, const PlayerSeen& head)
{
    const int64_t dx = head.headX - x, dy = head.headY - pickup.y;
    return dx * dx + dy * dy < 300 * 300;
}

// Works out a frame's events by comparing the state before and after it. The pickup slots are read
// first, because a swarm's change in size says whether a follower was spent only once the recruits
// it gained are known. Whatever stays ambiguous is left out of known.
Reading readFrame(const GameSeen& was, const GameSeen& is)
{
    Reading reading;
    int recruits[playerCount] = {};
    bool sure[playerCount] = {true, true};
    bool mended[playerCount] = {};
    for (int s = 0; s < PickupPool::slotsInPlay; ++s) {
        const Mote& b = was.slots[s];
        const Mote& a = is.slots[s];
        if (b.x < 0 || a.x >= 0)
            continue;  // none, or still in play (a pickup taken and another spawned at once is not seen)
        // With a jitter of one either way, a pickup at 5 moving by -4 ends between 0 and 2, so
        // leaving by the edge cannot be told from being collected, and neither player's reading
        // can be relied on.
        if (b.x + b.vx <= 1) {
            sure[0] = sure[1] = false;  // it may have left by the left edge
            continue;
        }
        // A slot that has been emptied still holds its kind, y and speeds, which is what lets the
        // recruit be found again among the followers.
        if (a.kind == 0) {
            // A recruit joins its collector's swarm last, unmoved, with the slot's y and speeds.
            for (int i = 0; i < playerCount; ++i)
                for (const Mote& f : is.players[i].followers)
                    if (f.y == a.y && f.vx == a.vx && f.vy == a.vy)
                        ++recruits[i];
            continue;
        }
        // A pink pickup goes to the first live head in reach, wherever its jitter took it.
        int collector = -2;
        // Tries the three columns the jitter allows. Here -2 means none tried yet and -1 that they
        // disagree: answers 0, 0, 0 give player 0, while 0, 1, 0 go to -1 at the second and stay
        // there. The first player is asked first; failing that, the pickup is put down to the
        // second.
        for (int32_t x : {b.x + b.vx - 1, b.x + b.vx, b.x + b.vx + 1}) {
            const int found = is.players[0].alive && near(a, x, is.players[0]) ? 0 : 1;
            collector = collector == -2 || collector == found ? found : -1;
        }
        // If the collector is in doubt the mend could belong to either player, so both readings
        // are given up for this frame.
        if (collector < 0)
            sure[0] = sure[1] = false;
        else
            mended[collector] = true;
    }
    for (int i = 0; i < playerCount; ++i) {
        const PlayerSeen& b = was.players[i];
        const PlayerSeen& a = is.players[i];
        reading.note(Effect::out, i, b.alive && !a.alive);
        reading.note(Effect::charged, i, a.charged && !b.charged);
        // Recruits and mends need both players' readings to be sure, since a doubtful pickup may
        // have gone to either of them.
        if (sure[0] && sure[1]) {
            reading.note(Effect::recruit, i, recruits[i] > 0);
            reading.note(Effect::mend, i, mended[i]);
        }
        // A player out this frame had its swarm cleared: its strikes are not to be read.
        if (sure[i] && a.alive) {
            // Ten followers and one recruit make eleven; if ten are left, one was spent on a
            // strike, and if eleven are left, none was.
            const bool struck = b.followers.size() + static_cast<size_t>(recruits[i]) > a.followers.size();
            reading.note(Effect::hitLanded, i, struck);
            reading.note(Effect::hitTaken, 1 - i, struck);
        }
    }
    for (int i = 0; i < playerCount; ++i)
        reading.note(Effect::winner, i,
                     is.state == MatchState::Winner && was.state != MatchState::Winner && is.winnerIndex == i);
    // Known but not expected, so a stray start cue fails the frame. The caller adds it to expected
    // on the frame that does start a match.
    reading.note(Effect::newMatch, -1, false);
    return reading;
}

FrameInput noKeys(void*, const GameState&)
{
    return FrameInput{};
}

TEST(CueWatch, FindsEveryEventOfAComputerMatchAtItsFrame)
{
    constexpr uint32_t seed = 2;
    startTestProgram(seed);
    // Just the key reader is supplied, and it reports no keys: the loop below drives the game
    // itself and the computer plays both sides.
    const Platform none{nullptr, noKeys, nullptr, nullptr, nullptr, false, nullptr};
    ComputerSides both;
    both.plays[0] = both.plays[1] = true;
    both.level[0] = both.level[1] = ComputerLevel::hard;
    ComputerInput computer(none, both, seed);
    GameState game;
    CueWatch watch;
    GameSeen was;
    std::set<Effect> confirmed;
    int unread = 0;
    int frames = 0;
    for (; frames < 3000 && game.state != MatchState::Winner; ++frames) {
        SCOPED_TRACE("frame " + std::to_string(frameCounter + 1));
        // Read before startMatchIfOver, which changes the state it depends on.
        const bool starts = game.state == MatchState::MatchOver;
        startMatchIfOver(game);
        advanceFrameCounter();
        // The frame is played in its separate steps here so that the computer's choice is made
        // from the started match and the advanced counter.
        playInput(game, computer.readInput(game));
        const GameSeen is = see(game);
        Reading reading = readFrame(starts ? freshMatch() : was, is);
        if (starts)
            reading.expected.insert({Effect::newMatch, -1});
        // Sounds the state cannot decide are dropped before the comparison, so they count neither
        // for nor against the watch.
        Heard heard;
        for (const auto& cue : heardOf(watch.look(game, frameCounter)))
            if (reading.known.count(cue) > 0)
                heard.insert(cue);
        // A full reading knows 15 sounds: six for each player (out, charged, recruit, mend, hit
        // landed, hit taken), a winner for each, and the new match. Any fewer marks the frame as
        // not read in full.
        unread += reading.known.size() < 2 * 6 + 2 + 1 ? 1 : 0;
        EXPECT_EQ(heard, reading.expected);
        for (const auto& [effect, player] : reading.expected)
            confirmed.insert(effect);
        was = is;
    }
    ASSERT_EQ(game.state, MatchState::Winner) << "the match should end within 3000 frames";
    // The leader's charge is missing from this list: it is compared in each frame, but the match
    // is not required to contain one.
    for (const Effect effect : {Effect::newMatch, Effect::hitLanded, Effect::hitTaken, Effect::recruit, Effect::mend,
                                Effect::out, Effect::winner})
        EXPECT_EQ(confirmed.count(effect), 1u) << "the match should have effect " << static_cast<int>(effect);
    // Keeps the dropped sounds from hollowing out the test. In a match of 1000 frames, 19 may be
    // read in part but 20 may not.
    EXPECT_LT(unread, frames / 50) << "frames the state could not read in full";
}

}  // namespace
