#include "netgame/online_game.h"

#include "core/frame_period.h"
#include "io/log_file.h"
#include "io/refusal.h"
#include "kept/kept_file.h"
#include "kept/kept_matches.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "netgame/online_handshake.h"
#include "netgame/online_notices.h"
#include "netgame/online_window.h"
#include "netgame/server_handshake.h"
#include "online/rollback_session.h"
#include "platform/net/local_addresses.h"
#include "platform/net/net_link.h"
#include "platform/stop_signals.h"
#include "platform/video.h"
#include "replay/key_script.h"
#include "replay/recording_file.h"
#include "replay/run_outputs.h"
#include "replay/script_input.h"
#include "replay/trace.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// After the last frame, how long to keep sending until the other machine holds every input.
constexpr uint32_t lingerMs = 2000;
// Frames played but not yet confirmed, as each was last played.
constexpr size_t playedRing = 32;
static_assert(playedRing > rollbackWindow);
// The frame loop goes on.
constexpr int keepPlaying = -1;

// The mode a kept match names, by the way this side met the other.
std::string keptMode(OnlineRole role)
{
    return role == OnlineRole::host ? "online-host" : role == OnlineRole::join ? "online-guest" : "online-room";
}

// What the session reports goes to the network, the trace, the recording and the kept match.
class SessionOutputs {
public:
    SessionOutputs(NetLink& netLink, RecordingFile* recordingFile, LogFile* traceFile, KeptFile* keptFile)
        : link(netLink), recording(recordingFile), trace(traceFile), kept(keptFile)
    {
    }

    SessionLink sessionLink()
    {
        return SessionLink{
            .context = this,
            .send =
                [](void* self, const Datagram& datagram, bool reliable) {
                    static_cast<SessionOutputs*>(self)->link.send(datagram.bytes.data(), datagram.size, reliable);
                },
            .played = trace == nullptr && kept == nullptr ? nullptr : played,
            .confirmed = [](void* self, int32_t frame,
                            const FrameInput& input) { static_cast<SessionOutputs*>(self)->confirmed(frame, input); },
        };
    }

    // The first file that failed, or empty.
    std::string failure;

private:
    // A frame as it was last played: its trace line, and what the kept match's score reads.
    struct PlayedFrame {
        std::string traceLine;
        MatchState state = MatchState::MatchOver;
        int winnerIndex = 0;
    };

    static void played(void* self, int32_t frame, const GameState& game)
    {
        SessionOutputs& outputs = *static_cast<SessionOutputs*>(self);
        PlayedFrame& slot = outputs.frames[static_cast<size_t>(frame) % playedRing];
        // Hashing the screen costs more than the frame: only when tracing.
        if (outputs.trace != nullptr)
            slot.traceLine = traceLine(frame, game);
        slot.state = game.state;
        slot.winnerIndex = game.winnerIndex;
    }

    void confirmed(int32_t frame, const FrameInput& input)
    {
        const PlayedFrame& slot = frames[static_cast<size_t>(frame) % playedRing];
        if (recording != nullptr && !recording->addFrame(frame, input) && failure.empty())
            failure = recording->error();
        if (trace != nullptr && !trace->writeLine(slot.traceLine) && failure.empty())
            failure = trace->error();
        // Keeping never stops the match: a failure drops the kept file and says so itself.
        if (kept != nullptr)
            kept->addFrame(frame, input, slot.state, slot.winnerIndex);
    }

    NetLink& link;
    RecordingFile* recording;
    LogFile* trace;
    KeptFile* kept;
    std::array<PlayedFrame, playedRing> frames;
};

// This machine's input for a frame: the keyboard's, or the script's with the keyboard's Escape and close requests.
FrameInput localInput(int player, const ScriptInput* script, int32_t frame, const FrameInput& live)
{
    if (script == nullptr)
        return live;
    FrameInput scripted = script->inputAt(frame);
    FrameInput input;
    input.setHeld(player, scripted.firstPlayer || scripted.secondPlayer);
    input.escape = scripted.escape || live.escape;
    input.closeRequested = scripted.closeRequested || live.closeRequested;
    return input;
}

std::string frames(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

// One match over the network, from the files it writes to the report at its end.
class NetworkMatch {
public:
    explicit NetworkMatch(const OnlineOptions& chosen) : options(chosen), window(chosen), kept(keptMatchesFolder())
    {
    }

    int run();

private:
    bool openFiles();
    int connect();
    void startKeeping();
    int playFrames();
    void drainLink(uint32_t now);
    int reasonToStop(uint32_t now);
    int stop(int status, std::string line);
    void playOneFrame(uint32_t start);
    void linger();
    int finish(int status);
    void keepMatch();
    bool viaServer() const { return options.role == OnlineRole::server; }
    void fromServer(const uint8_t* data, size_t size);
    void showRoom(int watching);

    const OnlineOptions& options;
    KeyScript script;
    RecordingFile recording;
    LogFile trace;
    RunOutputs outputs{options.recordPath.empty() ? nullptr : &recording, options.tracePath.empty() ? nullptr : &trace};
    NetLink link;
    std::unique_ptr<NetEvent> event = std::make_unique<NetEvent>();
    int localPlayer = 0;
    uint32_t seed = 0;

    OnlineWindow window;
    KeptFile kept;
    GameState game;
    std::unique_ptr<SessionOutputs> sessionOutputs;
    std::unique_ptr<RollbackSession> session;
    std::unique_ptr<ScriptInput> scriptInput;
    bool peerGone = false;
    bool peerSaidGoodbye = false;
    bool serverGone = false;    // through a server: the server itself, not the other player
    RoomCode room{};
    bool peerDropped = false;   // gone without a goodbye while its datagrams still came
    uint32_t lastHeard = 0;     // the last datagram that moved the match on
    uint32_t lastReceived = 0;  // the last datagram of any kind
    bool closePending = false;  // a close request read while the game had to wait for the other side
    std::string endLine;        // why the match ended, said once the window has shown it
    bool weLeft = false;        // it ended on this side's Escape
};

int NetworkMatch::run()
{
    // Stopping while waiting for the other player leaves every file as it was; after the
    // handshake a stop still ends the recording and the trace on whole lines, and says
    // goodbye, so that the other side knows the game ended rather than fell silent.
    const StopSignalCatch stopSignals;
    if (!openFiles())
        return exitRefused;
    if (const int status = openLink(link, options); status != 0) {
        outputs.abandon();
        return status;
    }
    window.open(options.role == OnlineRole::host ? hostWaitingNotice(options.port, localAddresses())
                                                 : reachingNotice(options));
    if (const int status = connect(); status != keepPlaying)
        return status;
    window.start(seed);
    if (viaServer())
        showRoom(0);
    startKeeping();
    sessionOutputs = std::make_unique<SessionOutputs>(link, options.recordPath.empty() ? nullptr : &recording,
                                                      options.tracePath.empty() ? nullptr : &trace,
                                                      kept.keeping() ? &kept : nullptr);
    session = std::make_unique<RollbackSession>(localPlayer, sessionOutputs->sessionLink());
    scriptInput = std::make_unique<ScriptInput>(script);
    const int status = playFrames();
    if (status == 0)
        linger();
    return finish(status);
}

// Every file is read or opened before the network and the window; a refusal leaves them as they were.
bool NetworkMatch::openFiles()
{
    std::string error;
    if ((!options.keysPath.empty() && !loadKeyScript(options.keysPath, script, error)) ||
        !outputs.open(options.recordPath, options.tracePath, options.keysPath, error)) {
        sayOnline(error);
        return false;
    }
    return true;
}

// The handshake, then the files emptied: keepPlaying, or the exit status after saying why.
int NetworkMatch::connect()
{
    const bool hosting = options.role == OnlineRole::host;
    localPlayer = hosting ? 0 : 1;
    const int status = viaServer() ? serverHandshake(link, options, *event, seed, localPlayer, room, window)
                       : hosting   ? hostHandshake(link, options, *event, seed, window)
                                   : joinHandshake(link, options, *event, seed, window);
    if (status != 0) {
        outputs.abandon();
        return status == handshakeCancelled ? cancelWait(link) : status;
    }
    std::string error;
    if (!outputs.start(seed, error)) {
        sayOnline(error);
        return exitFailed;
    }
    return keepPlaying;
}

// The match is kept like a local one; failing to keep it is one line, and the match plays on.
void NetworkMatch::startKeeping()
{
    std::string error;
    if (options.keepMatches && !kept.start(seed, keptMode(options.role), error))
        reportLine("ringmote", error);
}

int NetworkMatch::playFrames()
{
    const Platform& platform = window.platform();
    lastHeard = lastReceived = platform.ticks(platform.context);
    for (;;) {
        const uint32_t start = platform.ticks(platform.context);
        drainLink(start);
        session->catchUp(game);
        if (const int status = reasonToStop(start); status != keepPlaying)
            return status;
        playOneFrame(start);
    }
}

// Every datagram that has come in, and whether the other side has gone.
void NetworkMatch::drainLink(uint32_t now)
{
    for (link.poll(0, *event); event->kind != NetEvent::Kind::none; link.poll(0, *event)) {
        if (event->kind == NetEvent::Kind::disconnected) {
            peerGone = true;
            peerSaidGoodbye = event->reason == netGoodbye;
            serverGone = viaServer();
            // The link itself gives up only after the silence limit; sooner, the other side closed it.
            peerDropped = now - lastReceived < silenceLimitMs / 2;
            return;
        }
        if (event->kind != NetEvent::Kind::received)
            continue;
        if (viaServer() && !event->oversize && isRoomMessage(event->data, event->size)) {
            fromServer(event->data, event->size);
            continue;
        }
        lastReceived = now;
        // Only news (inputs, or more of ours acknowledged) counts as hearing the other player.
        if (session->receive(event->data, event->oversize ? 0 : event->size))
            lastHeard = now;
    }
}

// keepPlaying, or the exit status of a match that ends here (0 when it ended on both machines).
int NetworkMatch::reasonToStop(uint32_t now)
{
    if (session->outOfStepFrame() != 0)
        return stop(exitFailed, "out of step at frame " + std::to_string(session->outOfStepFrame()));
    if (session->over(game))
        return 0;
    // Through a server, the server's own pings tell whether the server or the other player fell silent.
    if (serverGone || (viaServer() && !peerGone && now - lastHeard >= silenceLimitMs &&
                       link.sinceHeardMs() >= silenceLimitMs / 2))
        return stop(exitFailed, "lost the server at " + serverName(options));
    if (peerGone && peerSaidGoodbye)
        return stop(exitFailed, "the other player's game ended");
    if (peerGone && peerDropped)
        return stop(exitFailed, "the other player's game closed the connection without ending the match");
    if (peerGone || now - lastHeard >= silenceLimitMs)
        return stop(exitFailed, "the other player has not been heard from for " + std::to_string(silenceLimitMs / 1000) +
                                    " seconds");
    if (caughtStopSignal() != 0)
        return 128 + caughtStopSignal();
    if (!sessionOutputs->failure.empty())
        return stop(exitFailed, sessionOutputs->failure);
    return keepPlaying;
}

// The match ends with this status, and this line once the window has shown it.
int NetworkMatch::stop(int status, std::string line)
{
    endLine = std::move(line);
    return status;
}

void NetworkMatch::playOneFrame(uint32_t start)
{
    const ScriptInput* scripted = options.keysPath.empty() ? nullptr : scriptInput.get();
    FrameInput keys =
        localInput(localPlayer, scripted, session->playedFrame() + 1, window.readKeys(localPlayer, game));
    closePending = closePending || keys.closeRequested;
    keys.closeRequested = closePending;
    if (session->canAdvance(game)) {
        session->advance(game, keys);
        closePending = false;
    } else {
        session->noteStall();
    }
    session->sendInputs();
    link.flush();
    window.show();
    waitForFrameEnd(window.platform(), start, framePeriodMs + session->extraWaitMs());
}

// Both machines have played the last frame; stay until the other holds every input of ours.
void NetworkMatch::linger()
{
    const Platform& platform = window.platform();
    const uint32_t until = platform.ticks(platform.context) + lingerMs;
    while (!session->peerHasAll() && !peerGone && static_cast<int32_t>(until - platform.ticks(platform.context)) > 0) {
        session->sendInputs();
        link.flush();
        link.poll(10, *event);
        if (event->kind == NetEvent::Kind::received && viaServer() && !event->oversize &&
            isRoomMessage(event->data, event->size))
            fromServer(event->data, event->size);
        else if (event->kind == NetEvent::Kind::received)
            session->receive(event->data, event->oversize ? 0 : event->size);
        peerGone = peerGone || event->kind == NetEvent::Kind::disconnected;
    }
    // The game ends only on an Escape: the other player's, or else this one's.
    if ((session->remoteInput(session->confirmedFrame()) & inputEscape) != 0)
        endLine = "the other player left";
    else
        weLeft = true;
}

// What the server says during the match: the other player gone, or how many watch.
void NetworkMatch::fromServer(const uint8_t* data, size_t size)
{
    RoomMessage message;
    if (!decodeRoomMessage(data, size, message))
        return;
    if (message.kind == RoomKind::playerGone) {
        peerGone = true;
        peerSaidGoodbye = message.saidGoodbye;
    } else if (message.kind == RoomKind::watchers) {
        showRoom(message.watcherCount);
    }
}

// The window's caption names the room, so that it can be read out to a friend, and who watches.
void NetworkMatch::showRoom(int watching)
{
    std::string caption = "Ringmote - room " + roomCodeText(room);
    if (watching > 0)
        caption += " - " + std::to_string(watching) + " watching";
    setCaption(caption);
}

// Says goodbye, reports the counts when asked, completes the files, keeps the match, shows
// why it ended, and says so.
int NetworkMatch::finish(int status)
{
    link.leave(goodbyeMs);
    const SessionCounts& counts = session->counts();
    if (std::getenv("RINGMOTE_ONLINE_STATS") != nullptr)
        std::fprintf(stderr,
                     "ringmote: %d frames confirmed, %lld rollbacks, %s replayed, longest %s, %lld stalls, "
                     "%lld datagrams dropped\n",
                     session->confirmedFrame(), static_cast<long long>(counts.rollbacks),
                     frames(counts.framesReplayed).c_str(), frames(counts.longestRollback).c_str(),
                     static_cast<long long>(counts.stalls), static_cast<long long>(counts.droppedDatagrams));
    // A file that failed is said only when nothing else has ended the match.
    std::string fileLine;
    if (!outputs.finish(session->confirmedFrame(), fileLine) && status == 0)
        status = exitFailed;
    else
        fileLine.clear();
    keepMatch();
    const std::string& shownLine = endLine.empty() ? fileLine : endLine;
    if (!shownLine.empty() || weLeft)
        window.showEnd(endNotice(shownLine.empty() ? "you left" : shownLine));
    endMatch(game);
    if (!endLine.empty())
        sayOnline(endLine);
    if (!fileLine.empty())
        sayOnline(fileLine);
    return status;
}

// A match of no confirmed frame is not worth a place in the list.
void NetworkMatch::keepMatch()
{
    if (!kept.keeping())
        return;
    if (session->confirmedFrame() == 0) {
        kept.discard();
        return;
    }
    std::string error;
    kept.finish(session->confirmedFrame(), error);  // a failure has said its line
}

}  // namespace

int playOnline(const OnlineOptions& options, std::string& said)
{
    return runOnline(
        [](const OnlineOptions& chosen) {
            NetworkMatch match(chosen);
            return match.run();
        },
        options, said);
}

int playOnline(const OnlineOptions& options)
{
    std::string said;
    return playOnline(options, said);
}
