#include "netgame/watch_online.h"

#include "core/frame_period.h"
#include "io/log_file.h"
#include "io/refusal.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "netgame/online_handshake.h"
#include "netgame/online_notices.h"
#include "netgame/online_window.h"
#include "netgame/server_handshake.h"
#include "online/rollback_session.h"
#include "online/room_protocol.h"
#include "platform/net/net_link.h"
#include "platform/stop_signals.h"
#include "platform/video.h"
#include "replay/recording_file.h"
#include "replay/run_outputs.h"
#include "replay/trace.h"
#include "ringmote_version.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// How far behind the players a spectator follows: a second and a half of frames.
constexpr int32_t followBehind = 45;
// Frames played in one real frame at most while catching up.
constexpr int32_t catchUpFrames = 16;
// Has to differ from the exit statuses playFrames returns, where 0 already means that the match
// was played to its end.
constexpr int keepWatching = -1;

class Spectator {
public:
    explicit Spectator(const OnlineOptions& chosen) : options(chosen), window(chosen) {}
    int run();

private:
    int watch();
    int connect();
    void drainLink();
    void take(const RoomMessage& message);
    int32_t framesToPlay() const;
    int playFrames(int32_t count);
    int stop(int status, std::string line);
    int finish(int status, bool shown);
    void showRoom();

    const OnlineOptions& options;
    RecordingFile recording;
    LogFile trace;
    RunOutputs outputs{options.recordPath.empty() ? nullptr : &recording, options.tracePath.empty() ? nullptr : &trace};
    NetLink link;
    std::unique_ptr<NetEvent> event = std::make_unique<NetEvent>();
    RoomCode room{};
    uint32_t seed = 0;
    OnlineWindow window;
    GameState game;
    std::vector<uint8_t> frames;  // both players' inputs of frame f at f - 1
    int32_t played = 0;
    bool ended = false;  // the server said no frame will come after the last one held
    bool serverGone = false;
    int watching = 0;
    std::string failure;
    std::string endLine;  // why the watching ended, said once the window has shown it
};

int Spectator::run()
{
    std::string error;
    if (!outputs.open(options.recordPath, options.tracePath, "", error)) {
        sayOnline(error);
        return exitRefused;
    }
    // Without files a stop signal ends the watching at once; with them, on whole lines.
    std::optional<StopSignalCatch> stopSignals;
    if (!options.recordPath.empty() || !options.tracePath.empty())
        stopSignals.emplace();
    if (const int status = openLink(link, options); status != 0) {
        outputs.abandon();
        return status;
    }
    window.open(reachingNotice(options));
    if (const int status = connect(); status != 0) {
        outputs.abandon();
        return status == handshakeCancelled ? cancelWait(link) : status;
    }
    if (!outputs.start(seed, error)) {
        sayOnline(error);
        return exitFailed;
    }
    window.start(seed);
    showRoom();
    return watch();
}

int Spectator::watch()
{
    const Platform& platform = window.platform();
    for (;;) {
        const uint32_t start = platform.ticks(platform.context);
        drainLink();
        const FrameInput local = window.readKeys(0, game);
        if (local.escape || local.closeRequested)
            return finish(0, false);
        if (caughtStopSignal() != 0)
            return finish(128 + caughtStopSignal(), false);
        if (const int status = playFrames(framesToPlay()); status != keepWatching)
            return finish(status, true);
        if (ended && played >= static_cast<int32_t>(frames.size()))
            return finish(stop(exitFailed, "the match in room " + roomCodeText(room) + " ended at frame " +
                                               std::to_string(played) + ": a player left"),
                          true);
        if (serverGone)
            return finish(stop(exitFailed, "lost the server at " + serverName(options)), true);
        window.show();
        waitForFrameEnd(platform, start, framePeriodMs);
    }
}

int Spectator::connect()
{
    RoomMessage hello = greeting(RoomKind::watch, RINGMOTE_VERSION);
    parseRoomCode(options.roomCode, hello.code);
    room = hello.code;
    if (const int status = greetServer(link, options, hello, *event, window); status != 0)
        return status;
    // A room still waiting for its second player is watched from when its match starts.
    for (;;) {
        if (caughtStopSignal() != 0)
            return 128 + caughtStopSignal();
        link.poll(waitPollMs, *event);
        if (!window.keepWaiting())
            return handshakeCancelled;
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
        if (answer.kind == RoomKind::watchers)
            watching = answer.watcherCount;
        if (answer.kind == RoomKind::watchStart) {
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
        const uint8_t both = frames[static_cast<size_t>(played)];
        const FrameInput input = combineInputs({firstInputOf(both), secondInputOf(both)});
        stepFrame(game, input);
        ++played;
        if (!options.recordPath.empty() && !recording.addFrame(played, input) && failure.empty())
            failure = recording.error();
        if (!options.tracePath.empty() && !trace.writeLine(traceLine(played, game)) && failure.empty())
            failure = trace.error();
        if (!failure.empty())
            return stop(exitFailed, failure);
        // The players' last frame: the match is over for everyone.
        if (game.state == MatchState::Exit)
            return 0;
    }
    return keepWatching;
}

// The watching ends with this status, and this line once the window has shown it.
int Spectator::stop(int status, std::string line)
{
    endLine = std::move(line);
    return status;
}

// Leaves the server, completes the files, shows how the match ended when `shown`, and says why.
int Spectator::finish(int status, bool shown)
{
    link.leave(goodbyeMs);
    // A file that failed is said only when nothing else has ended the watching.
    std::string fileLine;
    if (!outputs.finish(played, fileLine) && status == 0)
        status = exitFailed;
    else
        fileLine.clear();
    if (shown || !fileLine.empty())
        window.showEnd(endNotice(endLine.empty() ? fileLine : endLine));
    endMatch(game);
    if (!endLine.empty())
        sayOnline(endLine);
    if (!fileLine.empty())
        sayOnline(fileLine);
    return status;
}

// The caption and the picture's corner say how many watch.
void Spectator::showRoom()
{
    setCaption("Ringmote - watching room " + roomCodeText(room) + " - " + std::to_string(watching) + " watching");
    window.shown().setCornerLine(std::to_string(watching) + " WATCHING");
}

}  // namespace

int watchOnline(const OnlineOptions& options, std::string& said)
{
    return runOnline(
        [](const OnlineOptions& chosen) {
            Spectator spectator(chosen);
            return spectator.run();
        },
        options, said);
}

int watchOnline(const OnlineOptions& options)
{
    std::string said;
    return watchOnline(options, said);
}
