/*
 * Turns the difference between two shown frames into sound cues. Each look reduces the game to a
 * few signs, compares them with those kept from an earlier look and keeps the new ones for the
 * next. Because totals are compared, several hits by one player between two looks sound as one.
 */
#include "sound/cue_watch.h"

#include "core/geometry.h"

#include <algorithm>

void FrameCues::add(Effect effect, int player, int32_t x)
{
    // Further cues are dropped silently once the list is full.
    if (count == capacity)
        return;
    cues[count++] = SoundCue{effect, static_cast<int8_t>(player), static_cast<int16_t>(std::clamp(x, 0, screenWidth - 1))};
}

CueWatch::Signs CueWatch::signsOf(const GameState& game, int32_t frame)
{
    Signs signs;
    signs.frame = frame;
    signs.state = game.state;
    signs.hasPlayers = game.players != nullptr;
    for (int i = 0; signs.hasPlayers && i < playerCount; ++i) {
        const Player& player = game.players[i];
        signs.players[i] = PlayerSigns{player.tally, player.charged, player.alive, toPixels(player.x)};
    }
    return signs;
}

FrameCues CueWatch::look(const GameState& game, int32_t frame)
{
    FrameCues found;
    if (frame == last.frame)
        return found;
    const Signs now = signsOf(game, frame);
    // In wrapping arithmetic, as frameCounter runs.
    const int32_t step = static_cast<int32_t>(static_cast<uint32_t>(frame) - static_cast<uint32_t>(last.frame));
    // Across the wrap, 2147483647 to -2147483648 is still a step of 1; a step backwards is
    // negative and fails here.
    const bool goesOn = step >= 1 && step <= mostFramesAtOnce;
    // A match that ended with the last frame shown is followed by a fresh one, its players new.
    const bool newMatch = goesOn && last.state == MatchState::MatchOver;
    // Default signs replace the old match's, so its tallies and fallen players are not compared
    // with the new ones.
    const Signs before = newMatch ? Signs{} : last;
    // Stored before the early return, so after a jump the next frame is compared with this one.
    last = now;
    if (!goesOn || !now.hasPlayers)
        return found;
    if (newMatch)
        found.add(Effect::newMatch, -1, screenMiddle);
    for (int i = 0; i < playerCount; ++i) {
        const PlayerSigns& was = before.players[i];
        const PlayerSigns& is = now.players[i];
        // Both sides of a hit sound where it struck: the rival's head.
        if (is.tally.followersSpent > was.tally.followersSpent) {
            const int32_t struck = now.players[1 - i].headX;
            found.add(Effect::hitLanded, i, struck);
            found.add(Effect::hitTaken, 1 - i, struck);
        }
        if (is.tally.recruits > was.tally.recruits)
            found.add(Effect::recruit, i, is.headX);
        if (is.tally.mends > was.tally.mends)
            found.add(Effect::mend, i, is.headX);
        if (is.charged && !was.charged)
            found.add(Effect::charged, i, is.headX);
        if (!is.alive && was.alive)
            found.add(Effect::out, i, is.headX);
    }
    // Sounds on the change into Winner only, not on each frame that state lasts.
    if (now.state == MatchState::Winner && before.state != MatchState::Winner)
        found.add(Effect::winner, game.winnerIndex, now.players[game.winnerIndex].headX);
    return found;
}
