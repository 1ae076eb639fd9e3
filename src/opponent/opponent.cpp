#include "opponent/opponent.h"

#include "core/geometry.h"
#include "opponent/swarm_model.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How each level plays: how far it looks, how often it thinks again, how late
// its keys follow its decisions and how often it picks a plan at random.
struct Tuning {
    int horizon;
    int replanEvery;
    int reactionDelay;
    int errorPerMille;
};

constexpr Tuning tunings[] = {
    {24, 10, 3, 200},  // easy
    {24, 8, 2, 100},   // normal
    {32, 10, 0, 0},    // hard
};

const Tuning& tuningOf(OpponentLevel level)
{
    return tunings[static_cast<int>(level)];
}

// A plan holds or releases the key first, then turns it over after `switchAt` frames.
constexpr int switchTimes[] = {1000, 3, 8, 16};
constexpr int switchCount = sizeof switchTimes / sizeof switchTimes[0];
constexpr int planCount = 2 * switchCount;

bool planKey(int plan, int age)
{
    const bool first = plan % 2 == 0;
    return age < switchTimes[plan / 2] ? first : !first;
}

// After so many frames of the winner screen, the computer starts the next match.
constexpr int restartAfter = 100;

constexpr double lostScore = 10000.0;

// How well a player stands: hits it can still take, followers it can still spend.
double standing(const ModelPlayer& p)
{
    const double hitsLeft = (20 - p.damage) / 2.0;
    const double swarm = std::min<int32_t>(p.followerCount, 20);
    return 3.0 * std::min(hitsLeft, swarm) + hitsLeft + swarm + 0.3 * p.followerCount + (p.charged ? 30.0 : 0.0);
}

// How closely a swarm threatens a head: each follower counts more the nearer it comes.
double threat(const ModelPlayer& attacker, const ModelPlayer& target)
{
    if (!attacker.alive || !target.alive)
        return 0.0;
    const int32_t tx = toPixels(target.x);
    const int32_t ty = toPixels(target.y);
    double sum = 0.0;
    for (int32_t f = 0; f < attacker.followerCount; ++f) {
        const int32_t d = std::max(std::abs(toPixels(attacker.followers[f].x) - tx),
                                   std::abs(toPixels(attacker.followers[f].y) - ty));
        if (d < 128)
            sum += (128 - d) / 128.0;
    }
    return sum;
}

// Per pixel that the heads stand apart beyond 60: draws the computer to the fight.
constexpr double approachWeight = 0.02;

}  // namespace

bool parseOpponentLevel(const std::string& name, OpponentLevel& level)
{
    if (name == "easy")
        level = OpponentLevel::easy;
    else if (name == "normal")
        level = OpponentLevel::normal;
    else if (name == "hard")
        level = OpponentLevel::hard;
    else
        return false;
    return true;
}

Opponent::Opponent(int player, OpponentLevel playLevel, uint32_t seed)
    : index(player), level(playLevel), random(seed ^ (player == 0 ? 0x5eed0001u : 0x5eed0002u))
{
}

bool Opponent::keyFor(const GameState& game, int32_t frame)
{
    const int delay = tuningOf(level).reactionDelay;
    const bool decided = decide(game, frame);
    if (delay == 0)
        return decided;
    const bool late = pending[0];
    std::copy(pending + 1, pending + delay, pending);
    pending[delay - 1] = decided;
    return late;
}

bool Opponent::decide(const GameState& game, int32_t frame)
{
    if (game.players == nullptr || game.state == MatchState::MatchOver) {
        winnerFrames = 0;
        planAge = 1000;
        return false;
    }
    if (game.state == MatchState::Winner)
        return ++winnerFrames > restartAfter;
    winnerFrames = 0;
    if (!game.players[index].alive)
        return false;
    if (planAge >= tuningOf(level).replanEvery) {
        plan = choosePlan(game, frame);
        planAge = 0;
    }
    return planKey(plan, planAge++);
}

int Opponent::choosePlan(const GameState& game, int32_t frame)
{
    const Tuning& tuning = tuningOf(level);
    if (tuning.errorPerMille > 0 && random.next() % 1000 < tuning.errorPerMille)
        return random.next() % planCount;
    const SwarmModel start = SwarmModel::of(game, frame);
    int best = 0;
    double bestScore = 0.0;
    for (int p = 0; p < planCount; ++p) {
        const double score = tryPlan(start, p);
        if (p == 0 || score > bestScore) {
            best = p;
            bestScore = score;
        }
    }
    return best;
}

double Opponent::tryPlan(const SwarmModel& start, int p) const
{
    const int rival = 1 - index;
    SwarmModel model = start;
    ModelEvents events;
    double shaping = 0.0;
    const int horizon = tuningOf(level).horizon;
    for (int t = 0; t < horizon; ++t) {
        bool held[playerCount] = {};
        held[index] = planKey(p, t);
        model.step(held, events);
        if (t % 8 == 7)
            shaping +=
                threat(model.players[index], model.players[rival]) - threat(model.players[rival], model.players[index]);
    }
    const ModelPlayer& me = model.players[index];
    const ModelPlayer& them = model.players[rival];
    const int32_t apart =
        std::max(std::abs(toPixels(me.x) - toPixels(them.x)), std::abs(toPixels(me.y) - toPixels(them.y)));
    if (!me.alive)
        return them.alive ? -lostScore : -lostScore / 2;  // both out: nobody wins
    if (!them.alive)
        return lostScore;
    const double approach = -approachWeight * std::max(0, apart - 60);
    return approach + 10.0 * (standing(model.players[index]) - standing(model.players[rival])) + shaping +
           3.0 * (events.recruits[index] + events.mends[index]);
}
