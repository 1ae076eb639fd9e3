/*
 * Shows a match from a server's room by stepping the game here with the inputs of both players.
 * Spectator::connect waits for the seed, which the outputs and startUp need; then each pass of run
 * drains the link into frames, plays as many of them as framesToPlay allows and waits out the
 * frame period. The list of frames only grows and played counts how far the game has got in it, so
 * their difference is the backlog. Once the outputs have started, the ways out of run lead through
 * finish.
 */
#include "netgame/watch_online.h"

#include "core/frame_counter.h"
#include "core/frame_period.h"
#include "io/log_file.h"
#include "io/refusal.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "netgame/online_handshake.h"
#include "netgame/server_handshake.h"
#include "online/rollback_session.h"
#include "online/room_protocol.h"
#include "platform/exit_guard.h"
#include "platform/net/net_link.h"
#include "platform/sdl/live_platform.h"
#include "platform/stop_signals.h"
#include "platform/video.h"
#include "replay/recording_file.h"
#include "replay/run_outputs.h"
#include "replay/trace.h"
#include "ringmote_version.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// How far behind the players a spectator follows: a second and a half of frames.
constexpr int32_t followBehind = 45;
// Frames played in one real frame at most while catching up.
constexpr int32_t catchUpFrames = 16;
// Has to differ from the exit statuses playFrames returns, where 0 already means that the match
// was played to its end.
constexpr int keepWatching = -1;

// Good for one run(): the counters, the game and the received frames are not reset.
class Spectator {
public:
    explicit Spectator(const OnlineOptions& chosen) : options(chosen) {}
    int run();

private:
    int connect();
    void drainLink();
    void take(const RoomMessage& message);
    int32_t framesToPlay() const;
    int playFrames(int32_t count);
    int finish(int status);
    void showRoom();

    // Held by reference, so the caller's options must outlive the spectator.
    const OnlineOptions& options;
    RecordingFile recording;
    LogFile trace;
    // Reads options and takes the addresses of recording and trace, so it is declared after them:
    // members are initialised in order of declaration. A null pointer stands for an output nobody
    // asked for.
    RunOutputs outputs{options.recordPath.empty() ? nullptr : &recording, options.tracePath.empty() ? nullptr : &trace};
    NetLink link;
    std::unique_ptr<NetEvent> event = std::make_unique<NetEvent>();
    RoomCode room{};
    uint32_t seed = 0;
    GameState game;
    Platform platform{};
    std::vector<uint8_t> frames;  // both players' inputs of frame f at f - 1
    // Also the index in frames of the next frame to play.
    int32_t played = 0;
    bool ended = false;  // the server said no frame will come after the last one held
    bool serverGone = false;
    int watching = 0;
    // The first error met while writing the recording or the trace; empty while both go well.
    std::string failure;
};

int Spectator::run()
{
    std::string error;
    // Comes before connecting, so a file that cannot be opened ends the run before the server is
    // greeted.
    if (!outputs.open(options.recordPath, options.tracePath, "", error))
        refuseAndExit("ringmote", error, exitRefused);
    // With files to write, a stop signal has to end the loop through finish, which closes them.
    if (!options.recordPath.empty() || !options.tracePath.empty())
        catchStopSignals();
    if (const int status = connect(); status != 0) {
        outputs.abandon();
        return status;
    }
    if (!outputs.start(seed, error)) {
        sayOnline(error);
        return exitFailed;
    }
    platform = livePlatform(options.lowCpu);
    startUp(seed, stdout);
    showRoom();
    for (;;) {
        const uint32_t start = platform.ticks(platform.context);
        drainLink();
        // The local keys can only end the watching; the game itself is stepped from the received
        // frames alone.
        const FrameInput local = readLocalPlayer(0);
        if (local.escape || local.closeRequested)
            return finish(0);
        if (caughtStopSignal() != 0)
            return finish(128 + caughtStopSignal());
        if (const int status = playFrames(framesToPlay()); status != keepWatching)
            return finish(status);
        // Tested after playFrames, which would have returned 0 had the last frame held brought the
        // game to its exit; running out of frames here therefore means the match was cut short. It
        // also precedes the serverGone test, so a server that leaves after the last frame was
        // played is not reported as lost.
        if (ended && played >= static_cast<int32_t>(frames.size())) {
            sayOnline("the match in room " + roomCodeText(room) + " ended at frame " + std::to_string(played) +
                      ": a player left");
            return finish(exitFailed);
        }
        if (serverGone) {
            sayOnline("lost the server at " + serverName(options));
            return finish(exitFailed);
        }
        platform.flip(platform.context);
        waitForFrameEnd(platform, start, framePeriodMs);
    }
}

int Spectator::connect()
{
    RoomMessage hello = greeting(RoomKind::watch, RINGMOTE_VERSION);
    parseRoomCode(options.roomCode, hello.code);
    room = hello.code;
    if (const int status = greetServer(link, options, hello, *event); status != 0)
        return status;
    // A room still waiting for its second player is watched from when its match starts.
    for (;;) {
        if (caughtStopSignal() != 0)
            return 128 + caughtStopSignal();
        link.poll(100, *event);
        if (event->kind == NetEvent::Kind::disconnected) {
            sayOnline("the server at " + serverName(options) + " is gone");
            return exitFailed;
        }
        RoomMessage answer;
        if (event->kind != NetEvent::Kind::received || event->oversize ||
            !decodeRoomMessage(event->data, event->size, answer))
            continue;
        if (answer.kind == RoomKind::refused) {
            sayOnline(refusalLine(options, answer));
            return refusalStatus(answer);
        }
        if (answer.kind == RoomKind::matchEnded) {
            sayOnline("the room " + roomCodeText(room) + " closed before its match started");
            return exitFailed;
        }
        // The count can arrive before the match starts; it is kept for the first showRoom in run.
        if (answer.kind == RoomKind::watchers)
            watching = answer.watcherCount;
        if (answer.kind == RoomKind::watchStart) {
            // Returns at once, leaving the input messages behind this one in the link for
            // drainLink.
            seed = answer.seed;
            return 0;
        }
    }
}

void Spectator::drainLink()
{
    // A timeout of 0 takes what has already arrived without holding up the frame.
    for (link.poll(0, *event); event->kind != NetEvent::Kind::none; link.poll(0, *event)) {
        if (event->kind == NetEvent::Kind::disconnected) {
            serverGone = true;
            return;
        }
        RoomMessage message;
        if (event->kind == NetEvent::Kind::received && !event->oversize &&
            decodeRoomMessage(event->data, event->size, message))
            take(message);
    }
}

void Spectator::take(const RoomMessage& message)
{
    switch (message.kind) {
        case RoomKind::watchInputs:
            // In order, each frame once: the server sends them so over a reliable channel.
            if (message.firstFrame != static_cast<int32_t>(frames.size()) + 1)
                return;
            // With 100 frames held, only a message whose firstFrame is 101 gets here; a count of 3
            // then makes 103. This keeps frame f at index f - 1, and only the first count entries
            // of the message are used.
            frames.insert(frames.end(), message.frames.begin(), message.frames.begin() + message.count);
            break;
        case RoomKind::matchEnded:
            ended = true;
            break;
        case RoomKind::watchers:
            watching = message.watcherCount;
            showRoom();
            break;
        default:
            break;
    }
}

// Far behind, several frames a real frame; close to the players, one, keeping followBehind back.
int32_t Spectator::framesToPlay() const
{
    const int32_t held = static_cast<int32_t>(frames.size());
    // With 445 frames held and none played, the target is 400, and 400 / 8 = 50 is cut to 16. At
    // 80 behind it plays 10, and at 5 behind the division gives 0, which is raised to 1. With 40
    // held the target is -5, so nothing is played yet. Once the match has ended the target is the
    // last frame held, so the final 45 are played too.
    const int32_t target = ended ? held : held - followBehind;
    const int32_t behind = target - played;
    if (behind <= 0)
        return 0;
    return std::min(catchUpFrames, std::max<int32_t>(1, behind / 8));
}

int Spectator::playFrames(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // Stays inside frames because framesToPlay never returns more than the frames held and not
        // yet played.
        const uint8_t both = frames[static_cast<size_t>(played)];
        const FrameInput input = combineInputs({firstInputOf(both), secondInputOf(both)});
        stepFrame(game, input);
        // Counted before writing, so the recording and the trace number frames from 1.
        ++played;
        if (!options.recordPath.empty() && !recording.addFrame(played, input) && failure.empty())
            failure = recording.error();
        if (!options.tracePath.empty() && !trace.writeLine(traceLine(played, game)) && failure.empty())
            failure = trace.error();
        if (!failure.empty()) {
            sayOnline(failure);
            return exitFailed;
        }
        // The players' last frame: the match is over for everyone.
        if (game.state == MatchState::Exit)
            return 0;
    }
    return keepWatching;
}

int Spectator::finish(int status)
{
    link.leave(goodbyeMs);
    endMatch(game);
    // close is called whatever the status, but its error is reported only if nothing failed
    // before; the recording below follows the same rule, so a run gives one reason for its
    // failure.
    if (!options.tracePath.empty() && !trace.close() && status == 0) {
        sayOnline(trace.error());
        status = exitFailed;
    }
    if (!options.recordPath.empty() && !recording.finish(played) && status == 0) {
        sayOnline(recording.error());
        status = exitFailed;
    }
    expectExit();
    return status;
}

void Spectator::showRoom()
{
    setCaption("Ringmote - watching room " + roomCodeText(room) + " - " + std::to_string(watching) + " watching");
}

}  // namespace

int watchOnline(const OnlineOptions& options)
{
    Spectator spectator(options);
    return spectator.run();
}
