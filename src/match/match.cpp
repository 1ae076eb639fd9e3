#include "match/match.h"

#include "core/keys.h"
#include "core/random.h"
#include "gfx/erase.h"
#include "gfx/field.h"
#include "platform/video.h"

namespace {

constexpr int32_t startFollowers = 10;
constexpr int32_t headRadius = 10;
constexpr int chargeAbove = 30;  // the leader is charged from 31 followers on

struct StartPlace {
    int32_t x;
    int32_t y;
    uint8_t red;
    uint8_t green;
    uint8_t key;
};
constexpr StartPlace startPlaces[playerCount] = {
    {100, screenCentreY, 100, 0, keyFirstPlayer},
    {screenWidth - 100, screenCentreY, 0, 100, keyReturn},
};

// The player's followers, erased, moved, set against the rival and drawn.
// A spent follower's place is taken by the one behind it, which is drawn
// where it stands and sits out this frame.
void followerTurn(Player& player, Player& rival, bool attract)
{
    for (int32_t f = 0; f < player.getFollowerCount(); ++f) {
        player.drawFollower(f, false);
        player.moveFollower(f, attract);
        if (rival.alive)
            player.engage(f, rival);
        if (f < player.getFollowerCount())
            player.drawFollower(f, true);
    }
}

void dropOutIfBeaten(Player& player)
{
    if (player.damageLevel() >= outDamage) {
        player.alive = false;
        for (int32_t k = 0; k < player.getFollowerCount(); ++k)
            player.drawFollower(k, false);
        while (player.getFollowerCount() > 0)
            player.removeFollower(player.getFollowerCount() - 1);
    }
    if (player.getFollowerCount() == 0)
        player.alive = false;
}

// What the players' turns of one frame tell the rules.
struct Turns {
    int count = 0;              // players that took a turn
    int32_t largestCount = -1;  // the most followers any of them had at the start of its turn
    int leader = -1;            // the player with that many; none before the first turn
};

// Each live player in turn: head erased, moved and drawn, then its followers,
// then whether it is out.
Turns takeTurns(Player players[playerCount], const FrameInput& input)
{
    Turns turns;
    for (int i = 0; i < playerCount; ++i) {
        Player& player = players[i];
        if (!player.alive)
            continue;
        ++turns.count;
        // Strictly greater: on equal counts the lower index stays the leader.
        if (player.getFollowerCount() > turns.largestCount) {
            turns.largestCount = player.getFollowerCount();
            turns.leader = i;
        }
        const bool keyHeld = input.holds(player.key);
        player.drawHead(false);
        player.moveHead(keyHeld);
        player.drawHead(true);
        followerTurn(player, players[1 - i], !keyHeld);
        dropOutIfBeaten(player);
    }
    return turns;
}

// Escape, the charge of the leader and the winner, in that order.
void applyRules(GameState& game, const Turns& turns, const FrameInput& input)
{
    Player* players = game.players.get();
    if (input.escape)
        game.state = MatchState::Exit;
    // Charged even if the leader lost followers, or went out, during its turn.
    if (turns.largestCount > chargeAbove)
        players[turns.leader].charge();
    // Counted on the turns taken, so a winner shows a frame after the rival's fall.
    if (turns.count == 1) {
        for (int i = 0; i < playerCount; ++i) {
            if (players[i].alive) {
                game.state = MatchState::Winner;
                game.winnerIndex = i;
            }
        }
    }
}

}  // namespace

void startMatch(GameState& game)
{
    game.state = MatchState::Playing;
    game.winnerIndex = 0;
    // Still in the old mask's colour; column 1023 and row 767 keep what they showed.
    fillErase(0, 0, screenWidth - 1, screenHeight - 1);
    game.players = std::make_unique<Player[]>(playerCount);
    for (int i = 0; i < playerCount; ++i) {
        Player& player = game.players[i];
        player.reset();
        player.setVelocity(0, 0);
        player.setRadius(headRadius);
        player.spawnFollowers(startFollowers);
    }
    for (int i = 0; i < playerCount; ++i) {
        Player& player = game.players[i];
        const StartPlace& place = startPlaces[i];
        player.placeAt(place.x, place.y);
        player.setColour(mapColour(place.red, place.green, 0));
        player.key = place.key;
    }
    game.pickups.resetPickups();
    channelMask = randomChannelMask();
    sweepReversed = randomBit();
}

void playFrame(GameState& game, const FrameInput& input)
{
    sweepField();
    const Turns turns = takeTurns(game.players.get(), input);
    applyRules(game, turns, input);
    const int liveCount = game.pickups.updatePickups(game.players.get());
    game.pickups.spawnPickups(game.players.get(), liveCount);
}

void winnerFrame(GameState& game, const FrameInput& input)
{
    paintScreen(game.players[game.winnerIndex].getColour());
    if (input.escape)
        game.state = MatchState::Exit;
    // A player's key wins over Escape: the next match starts.
    for (int i = 0; i < playerCount; ++i) {
        if (input.holds(game.players[i].key))
            game.state = MatchState::MatchOver;
    }
}

void endMatch(GameState& game)
{
    game.players.reset();
}
