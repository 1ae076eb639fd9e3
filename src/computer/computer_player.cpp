#include "computer/computer_player.h"

#include "computer/swarm_model.h"
#include "core/geometry.h"
#include "match/match.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// How each level plays: how far it looks, how often it thinks again (sooner
// when the heads are near), how late its keys follow its decisions and how
// often it takes a plan other than its best. A slip is never a plan that the
// look-ahead saw losing, so that no level throws a match away. The last two
// say when it stops trading hits (see outgunned): the late and slipping levels
// stop sooner, as their look-ahead misjudges a close fight more often. The last
// says how many jittered replays check a risky line of play (see RiskReplays).
struct Tuning {
    int horizon;
    int replanEvery;
    int replanNear;
    int reactionDelay;
    int slipPerMille;
    int32_t keepFollowers;  // at most this many followers left
    int32_t spareToFinish;  // fewer than the rival's hits left plus this many
    int riskSamples;
};

constexpr Tuning tunings[] = {
    {24, 10, 10, 3, 500, 10, 5, 0},  // easy
    {32, 10, 6, 2, 250, 10, 5, 0},   // normal
    {32, 10, 7, 0, 0, 3, 1, 4},      // hard
};

const Tuning& tuningOf(ComputerLevel level)
{
    return tunings[static_cast<int>(level)];
}

// Heads nearer than this many pixels on both axes call for quicker thinking.
constexpr int32_t nearApart = 256;

// A plan holds or releases the key first, then turns it over after `switchAt` frames.
constexpr int switchTimes[] = {1000, 3, 8};
constexpr int switchCount = sizeof switchTimes / sizeof switchTimes[0];
constexpr int planCount = 2 * switchCount;
// The first plan never turns its key over within a look-ahead, and the others
// turn it over in order, so that each can branch off the first.
static_assert(switchTimes[0] >= modelHorizonLimit && switchTimes[1] < switchTimes[2]);

bool planKey(int plan, int age)
{
    const bool first = plan % 2 == 0;
    return age < switchTimes[plan / 2] ? first : !first;
}

// After so many frames of the winner screen, the computer starts the next match.
constexpr int restartAfter = 100;

constexpr double lostScore = 10000.0;

// The model moves followers without their jitter, and a line of play that runs
// the head through a swarm, or spends the last followers, can turn on a pixel:
// such a line is replayed with the jitter over the nearer frames, and loses
// riskPenalty times the share of replays in which the player is out. A line is
// risky when it takes hits with at most riskHitsSpare hits to spare (or more),
// or deals hits from riskFewFollowers followers or fewer.
constexpr int riskHorizon = 16;
constexpr double riskPenalty = 1000.0;
constexpr double riskHitsSpare = 4.0;
constexpr int32_t riskFewFollowers = 4;
constexpr int riskSampleLimit = 8;

// Followers within this many pixels of a head (on both axes) threaten it.
constexpr int32_t threatRange = 48;
// Per pixel that the heads stand apart beyond 60, when ahead and when not: the
// computer seeks the fight, the sooner when it has more to spend.
constexpr double approachAhead = 0.3;
constexpr double approachBehind = 0.1;

// Down to its last few followers against a larger swarm that it cannot finish
// with some to spare, the computer stops trading: each hit costs a follower it
// cannot spare while the rival mends, and a strike that misses by a pixel
// leaves its head bare to the larger swarm. It keeps its distance and goes for
// the pickups instead.
constexpr double keepAwayPerPixel = 0.05;   // up to 300 pixels apart
constexpr double pickupPullPerPixel = 0.5;  // to the nearest pickup in the look-ahead, up to 256 pixels
constexpr double spentFollowerCost = 20.0;
constexpr double gatheredWorth = 30.0;

// Hits a player can still take before its damage puts it out.
double hitsLeft(int32_t damage)
{
    return (outDamage - damage) / 2.0;
}

// How far apart two positions (in eighths of a pixel) stand, in pixels, on the farther axis.
int32_t pixelsApart(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    return std::max(std::abs(toPixels(ax) - toPixels(bx)), std::abs(toPixels(ay) - toPixels(by)));
}

bool outgunned(const SwarmModel& start, const Tuning& tuning)
{
    const int32_t mine = start.me.followerCount;
    return mine <= tuning.keepFollowers && mine < start.rivalLeft &&
           mine < hitsLeft(start.rivalDamage) + tuning.spareToFinish;
}

// Pixels from the looking player's head to the nearest pickup of the model, on the farther axis.
int32_t nearestPickup(const SwarmModel& model, const RivalPath& rival)
{
    int32_t nearest = 256;
    for (int i = 0; i < model.pickupCount; ++i) {
        const Mote& pickup = model.pickup(rival, i);
        nearest = std::min(nearest, pixelsApart(model.me.head.x, model.me.head.y, pickup.x, pickup.y));
    }
    return nearest;
}

// How well a player stands: hits it can still take, followers it can still spend.
double standing(int32_t damage, int32_t followerCount, bool charged)
{
    const double hits = hitsLeft(damage);
    const double swarm = std::min<int32_t>(followerCount, 20);
    return 3.0 * std::min(hits, swarm) + hits + swarm + 0.3 * followerCount + (charged ? 30.0 : 0.0);
}

double life(int32_t damage, int32_t followerCount)
{
    return std::min<double>(hitsLeft(damage), followerCount);
}

// How closely followers threaten a head: each counts more the nearer it comes.
double nearness(int32_t fpx, int32_t fpy, int32_t hpx, int32_t hpy)
{
    const int32_t d = std::max(std::abs(fpx - hpx), std::abs(fpy - hpy));
    return d < threatRange ? static_cast<double>(threatRange - d) / threatRange : 0.0;
}

// My followers' threat to the rival's head, less its followers' threat to mine.
double threatBalance(const SwarmModel& model, const RivalPath& rival)
{
    if (!model.me.alive || !model.rivalAlive)
        return 0.0;
    const int t = model.played;
    const int32_t rx = toPixels(rival.headX[t]);
    const int32_t ry = toPixels(rival.headY[t]);
    const int32_t mx = toPixels(model.me.head.x);
    const int32_t my = toPixels(model.me.head.y);
    double sum = 0.0;
    for (int32_t f = 0; f < model.me.followerCount; ++f)
        sum += nearness(toPixels(model.me.followers[f].x), toPixels(model.me.followers[f].y), rx, ry);
    for (int32_t f = 0; f < rival.followerCount; ++f) {
        if ((model.rivalSpent >> f & 1) == 0)
            sum -= nearness(rival.followerX[t - 1][f], rival.followerY[t - 1][f], mx, my);
    }
    return sum;
}

// How far apart the heads stand, in pixels, on the farther axis.
int32_t headsApart(const GameState& game, int me)
{
    const Player& mine = game.players[me];
    const Player& rival = game.players[1 - me];
    return pixelsApart(mine.x, mine.y, rival.x, rival.y);
}

// A plan's line of play so far: the model, what it brought about, the threats
// weighed every 8 frames, and the frames of the plan played.
struct PlayedLine {
    explicit PlayedLine(const SwarmModel& start) : model(start) {}
    SwarmModel model;
    ModelEvents events;
    double shaping = 0.0;
    int age = 0;
    bool settled = false;
};

// Plays plan p's line on until the plan is `until` frames old, the look-ahead
// ends, or the line's end is settled; weighThreats adds up the threats every 8 frames.
void playOn(PlayedLine& line, const RivalPath& rival, int p, int until, bool weighThreats)
{
    SwarmModel& model = line.model;
    while (!line.settled && line.age < until && model.played < rival.frames) {
        model.step(rival, planKey(p, line.age), line.events);
        // Once a player is out for good, nothing later changes how the line ends.
        if (model.settled()) {
            line.settled = true;
            break;
        }
        if (weighThreats && line.age % 8 == 7)
            line.shaping += threatBalance(model, rival);
        ++line.age;
    }
}

// Whether the looking player is out, or will be on its next turn.
bool isOut(const ModelPlayer& me)
{
    return !me.alive || me.damage >= outDamage;
}

// A player keeping its last followers is scored without the threats along the way.
double scoreOf(const PlayedLine& line, const RivalPath& rival, bool keeping)
{
    const SwarmModel& model = line.model;
    const ModelEvents& events = line.events;
    const ModelPlayer& me = model.me;
    if (isOut(me))
        return model.rivalAlive ? -lostScore : -lostScore / 2;  // both out: nobody wins
    if (!model.rivalAlive)
        return lostScore;
    const int t = model.played;
    const int32_t apart = pixelsApart(me.head.x, me.head.y, rival.headX[t], rival.headY[t]);
    const double balance = 10.0 * (standing(me.damage, me.followerCount, me.charged) -
                                   standing(model.rivalDamage, model.rivalLeft, rival.charged));
    if (keeping)
        return keepAwayPerPixel * std::min(apart, 300) - pickupPullPerPixel * nearestPickup(model, rival) + balance -
               spentFollowerCost * events.hitsDealt + gatheredWorth * (events.recruits + events.mends);
    // Hits traded one for one leave the damage as it was and cost each side a
    // follower, so a much smaller swarm is not ahead whatever hits the rival has left.
    const bool ahead = life(me.damage, me.followerCount) >= life(model.rivalDamage, model.rivalLeft) &&
                       2 * me.followerCount >= model.rivalLeft;
    const double approach = -(ahead ? approachAhead : approachBehind) * std::max(0, apart - 60);
    return approach + balance + line.shaping + 3.0 * (events.recruits + events.mends);
}

}  // namespace

bool parseComputerLevel(const std::string& name, ComputerLevel& level)
{
    if (name == "easy")
        level = ComputerLevel::easy;
    else if (name == "normal")
        level = ComputerLevel::normal;
    else if (name == "hard")
        level = ComputerLevel::hard;
    else
        return false;
    return true;
}

ComputerPlayer::ComputerPlayer(int player, ComputerLevel playLevel, uint32_t seed)
    : index(player), level(playLevel), random(seed ^ (player == 0 ? 0x5eed0001u : 0x5eed0002u))
{
}

bool ComputerPlayer::keyFor(const GameState& game, int32_t frame)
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

bool ComputerPlayer::decide(const GameState& game, int32_t frame)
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
    const Tuning& tuning = tuningOf(level);
    if (planAge >= (headsApart(game, index) < nearApart ? tuning.replanNear : tuning.replanEvery)) {
        plan = choosePlan(game, frame);
        planAge = 0;
    }
    return planKey(plan, planAge++);
}

// The jittered replays of one decision. Their seeds are drawn from the
// computer's own stream up front, so that the stream moves on alike whichever
// lines are replayed; the rival's jittered paths are played on first use.
struct ComputerPlayer::RiskReplays {
    int samples = 0;
    uint32_t seeds[2 * riskSampleLimit] = {};
    std::unique_ptr<RivalPath[]> paths;
    std::unique_ptr<SwarmModel[]> starts;
};

int ComputerPlayer::choosePlan(const GameState& game, int32_t frame)
{
    // The rival is expected to let its key go: its swarm then stays closest about its head.
    const RivalPath letGo = rivalPath(game, frame, false);
    const SwarmModel start = startOf(game, frame, letGo);
    double scores[planCount];
    ModelEvents lines[planCount];
    tryEveryPlan(start, letGo, scores, lines);
    int best = 0;
    for (int p = 1; p < planCount; ++p) {
        if (scores[p] > scores[best])
            best = p;
    }
    const bool near = headsApart(game, index) < nearApart;
    // Near, hard also plays the rival holding its key and takes the plan whose
    // worse outcome is best; a plan is tried against the held key only while it
    // could still beat the best so far (the first plan wins a tie).
    if (level == ComputerLevel::hard && near) {
        int order[planCount];
        for (int p = 0; p < planCount; ++p)
            order[p] = p;
        std::sort(order, order + planCount,
                  [&](int a, int b) { return scores[a] > scores[b] || (scores[a] == scores[b] && a < b); });
        const RivalPath holding = rivalPath(game, frame, true);
        const SwarmModel heldStart = startOf(game, frame, holding);
        RiskReplays risk;
        bool risky[planCount];
        markRisky(start, lines, scores, risky, risk);
        best = -1;
        double bestScore = 0.0;
        const auto beatsBest = [&](double score, int p) {
            return best < 0 || score > bestScore || (score == bestScore && p < best);
        };
        for (const int p : order) {
            if (!beatsBest(scores[p], p))
                break;
            double worse = std::min(scores[p], tryPlan(heldStart, holding, p));
            // A risky line is replayed only while it could still beat the best so far.
            if (risky[p] && beatsBest(worse, p))
                worse = std::min(worse, scores[p] - riskPenalty * replaysLost(game, frame, p, risk) / risk.samples);
            if (beatsBest(worse, p)) {
                best = p;
                bestScore = worse;
            }
        }
        return best;
    }
    const Tuning& tuning = tuningOf(level);
    // Nor does it slip while it keeps its last followers: any slip may spend one.
    if (tuning.slipPerMille == 0 || outgunned(start, tuning) || random.next() % 1000 >= tuning.slipPerMille)
        return best;
    // Near, a slip must not lose against a rival that holds its key either.
    const RivalPath holding = near ? rivalPath(game, frame, true) : RivalPath{};
    const SwarmModel heldStart = near ? startOf(game, frame, holding) : start;
    int notLosing[planCount];
    int count = 0;
    for (int p = 0; p < planCount; ++p) {
        if (scores[p] > -lostScore / 4 && (!near || tryPlan(heldStart, holding, p) > -lostScore / 4))
            notLosing[count++] = p;
    }
    return count == 0 ? best : notLosing[random.next() % count];
}

RivalPath ComputerPlayer::rivalPath(const GameState& game, int32_t frame, bool holds) const
{
    bool rivalKeys[modelHorizonLimit];
    std::fill(rivalKeys, rivalKeys + modelHorizonLimit, holds);
    const Tuning& tuning = tuningOf(level);
    return RivalPath::play(game, 1 - index, frame, tuning.reactionDelay + tuning.horizon, rivalKeys);
}

void ComputerPlayer::markRisky(const SwarmModel& start, const ModelEvents* lines, const double* scores, bool* risky,
                               RiskReplays& risk)
{
    std::fill(risky, risky + planCount, false);
    if (tuningOf(level).riskSamples == 0)
        return;
    bool any = false;
    for (int p = 0; p < planCount; ++p) {
        // A line the model already loses needs no replay to be marked down.
        const ModelEvents& line = lines[p];
        risky[p] = scores[p] > -lostScore / 4 &&
                   ((line.hitsTaken > 0 && line.hitsTaken >= hitsLeft(start.me.damage) - riskHitsSpare) ||
                    (line.hitsDealt > 0 && start.me.followerCount <= riskFewFollowers));
        any = any || risky[p];
    }
    if (!any)
        return;
    risk.samples = std::min(tuningOf(level).riskSamples, riskSampleLimit);
    for (int k = 0; k < 2 * risk.samples; ++k)
        risk.seeds[k] = static_cast<uint32_t>(random.next()) | 1u;
}

int ComputerPlayer::replaysLost(const GameState& game, int32_t frame, int p, RiskReplays& risk) const
{
    if (risk.paths == nullptr) {
        risk.paths = std::unique_ptr<RivalPath[]>(new RivalPath[static_cast<size_t>(risk.samples)]);
        risk.starts = std::make_unique<SwarmModel[]>(risk.samples);
        const bool letGo[modelHorizonLimit] = {};
        for (int k = 0; k < risk.samples; ++k) {
            risk.paths[k] = RivalPath::play(game, 1 - index, frame, riskHorizon, letGo, ModelJitter(risk.seeds[2 * k]));
            risk.starts[k] = startOf(game, frame, risk.paths[k]);
            risk.starts[k].jitter = ModelJitter(risk.seeds[2 * k + 1]);
        }
    }
    int lost = 0;
    for (int k = 0; k < risk.samples; ++k) {
        PlayedLine replay(risk.starts[k]);
        playOn(replay, risk.paths[k], p, risk.paths[k].frames, false);
        if (isOut(replay.model.me))
            ++lost;
    }
    return lost;
}

SwarmModel ComputerPlayer::startOf(const GameState& game, int32_t frame, const RivalPath& rival) const
{
    // A late player plans from where the keys it has already decided will take it.
    SwarmModel start = SwarmModel::of(game, index, frame, rival);
    ModelEvents coming;
    for (int t = 0; t < tuningOf(level).reactionDelay; ++t)
        start.step(rival, pending[t], coming);
    return start;
}

double ComputerPlayer::tryPlan(const SwarmModel& start, const RivalPath& rival, int p) const
{
    const bool keeping = outgunned(start, tuningOf(level));
    PlayedLine played(start);
    playOn(played, rival, p, rival.frames, !keeping);
    return scoreOf(played, rival, keeping);
}

void ComputerPlayer::tryEveryPlan(const SwarmModel& start, const RivalPath& rival, double* scores,
                                  ModelEvents* lines) const
{
    const bool keeping = outgunned(start, tuningOf(level));
    // The plans that press the same key first play the same frames until they
    // turn it over: the one that never does is played once, and each of the
    // others branches off it where it turns the key over.
    for (int first = 0; first < 2; ++first) {
        PlayedLine unturned(start);
        for (int k = 1; k < switchCount; ++k) {
            playOn(unturned, rival, first, switchTimes[k], !keeping);
            PlayedLine turned = unturned;
            const int p = 2 * k + first;
            playOn(turned, rival, p, rival.frames, !keeping);
            lines[p] = turned.events;
            scores[p] = scoreOf(turned, rival, keeping);
        }
        playOn(unturned, rival, first, rival.frames, !keeping);
        lines[first] = unturned.events;
        scores[first] = scoreOf(unturned, rival, keeping);
    }
}
