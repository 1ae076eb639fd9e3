/*
 * Plays one match between two machines, from opening the files to the exit status. A handshake
 * gives both sides the same seed; then each pass of the main loop takes in what the network
 * brought, lets the rollback session correct the game, and plays the next frame if the session
 * allows it. The session reports back through OnlineGame, which writes a frame to the recording
 * and the trace only once it is confirmed. Files are opened before the handshake but emptied only
 * after it succeeds, so a game that never starts leaves them untouched.
 */
#include "app/online_game.h"

#include "app/recording_file.h"
#include "app/stop_signals.h"
#include "core/frame_counter.h"
#include "io/log_file.h"
#include "io/quote.h"
#include "io/refusal.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "online/handshake.h"
#include "online/rollback_session.h"
#include "platform/exit_guard.h"
#include "platform/live_platform.h"
#include "platform/net_link.h"
#include "replay/key_script.h"
#include "replay/script_input.h"
#include "replay/trace.h"
#include "ringmote_version.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// How long the other machine may stay silent, in the handshake or in play.
constexpr uint32_t silenceLimitMs = 5000;
// After the last frame, how long to keep sending until the other machine holds every input.
constexpr uint32_t lingerMs = 2000;
// Also the time a refusal gets before the host drops the link.
constexpr uint32_t goodbyeMs = 500;
// Trace lines of frames played but not yet confirmed.
constexpr size_t traceRing = 32;
// A line is kept at its frame number modulo 32, so frames 5 and 37 share a slot. The ring must be
// longer than the rollback window, or a new frame could overwrite a line not yet written out.
static_assert(traceRing > rollbackWindow);

[[noreturn]] void refuse(const std::string& why)
{
    refuseAndExit("ringmote", why, exitRefused);
}

void say(const std::string& line)
{
    reportLine("ringmote", line);
}

const std::string ourVersions = versionsOf(helloPacket(RINGMOTE_VERSION, std::nullopt));

// Handshake packets go out with the reliable flag set; the session picks the flag itself for each
// datagram it sends.
bool sendPacket(NetLink& link, const Packet& packet)
{
    const Datagram datagram = encodePacket(packet);
    return link.send(datagram.bytes.data(), datagram.size, true);
}

// Waits for the other player and agrees on the seed. Returns 0 with the seed, or the exit status
// after saying why in one line, so that the caller can put back the files it opened.
int hostHandshake(NetLink& link, const GameOptions& options, NetEvent& event, uint32_t& seed)
{
    std::string error;
    if (!link.listen(options.port, error)) {
        say(error);
        return exitRefused;
    }
    std::printf("ringmote: waiting for a player on UDP port %u\n", static_cast<unsigned>(options.port));
    std::fflush(stdout);
    // The host has no time limit: only a hello or a stop signal ends the wait. Each poll is given
    // 100 ms, so that a signal is noticed soon.
    while (caughtStopSignal() == 0) {
        link.poll(100, event);
        if (event.kind != NetEvent::Kind::received)
            continue;
        Packet hello;
        // An oversize message is passed on with length 0, so none of its bytes are read as a
        // packet. Anything but a hello is ignored and the wait goes on.
        if (!decodePacket(event.data, event.oversize ? 0 : event.size, hello) || hello.kind != PacketKind::hello)
            continue;
        const Packet answer =
            answerHello(hello, RINGMOTE_VERSION, options.seed, static_cast<uint32_t>(std::time(nullptr)));
        sendPacket(link, answer);
        if (answer.kind == PacketKind::refused) {
            link.leave(goodbyeMs);
            say("the other player runs " + versionsOf(hello) + ", this is " + ourVersions);
            return exitRefused;
        }
        link.flush();
        // Taken from the packet just sent, so both machines start from the same number.
        seed = answer.seed;
        return 0;
    }
    return 128 + caughtStopSignal();
}

int joinHandshake(NetLink& link, const GameOptions& options, NetEvent& event, uint32_t& seed)
{
    std::string error;
    if (!link.connect(options.joinHost, options.port, error)) {
        say(error);
        return exitRefused;
    }
    const std::string where = options.joinHost + ":" + std::to_string(options.port);
    bool connected = false;
    // The limit is counted in polls: 5000 / 50 = 100 of them to get connected. Connecting sets
    // waited back to 0, which gives the handshake an allowance of its own.
    for (uint32_t waited = 0; waited < silenceLimitMs; waited += 50) {
        if (caughtStopSignal() != 0)
            return 128 + caughtStopSignal();
        link.poll(50, event);
        if (event.kind == NetEvent::Kind::connected) {
            connected = true;
            // The joining side speaks first: the host answers nothing but a hello.
            sendPacket(link, helloPacket(RINGMOTE_VERSION, options.seed));
            link.flush();
            waited = 0;
        } else if (event.kind == NetEvent::Kind::disconnected) {
            // Being turned away is a failure, while a version mismatch below is a refusal, so the
            // two have different exit statuses.
            say(event.reason == netBusy ? "the game at " + where + " already has two players"
                                        : "the game at " + where + " turned us away");
            return exitFailed;
        } else if (event.kind == NetEvent::Kind::received) {
            Packet answer;
            if (!decodePacket(event.data, event.oversize ? 0 : event.size, answer))
                continue;
            if (answer.kind == PacketKind::welcome) {
                seed = answer.seed;
                return 0;
            }
            if (answer.kind == PacketKind::refused) {
                say("the game at " + where + " runs " + versionsOf(answer) + ", this is " + ourVersions);
                return exitRefused;
            }
        }
    }
    say(connected ? "the game at " + where + " did not answer the handshake" : "no game answered at " + where);
    return exitFailed;
}

// What the session reports goes to the network, the trace and the recording.
class OnlineGame {
public:
    // Borrows the link and both files. A null file pointer means that the player did not ask for
    // that file.
    OnlineGame(NetLink& netLink, RecordingFile* recordingFile, LogFile* traceFile)
        : link(netLink), recording(recordingFile), trace(traceFile)
    {
    }

    // The session keeps this object's address as its context, so the object must stay where it is
    // and outlive the session. playOnline declares it first for that reason.
    SessionLink sessionLink()
    {
        return SessionLink{
            this,
            [](void* self, const Datagram& datagram, bool reliable) {
                static_cast<OnlineGame*>(self)->link.send(datagram.bytes.data(), datagram.size, reliable);
            },
            trace == nullptr ? nullptr : played,
            [](void* self, int32_t frame, const FrameInput& input) {
                static_cast<OnlineGame*>(self)->confirmed(frame, input);
            },
        };
    }

    // The first file that failed, or empty.
    std::string failure;

private:
    // Hashing the screen costs more than the frame: only when tracing.
    static void played(void* self, int32_t frame, const GameState& game)
    {
        // If a rollback plays the frame again, its new line replaces the old one here, and the
        // trace gets the last version.
        static_cast<OnlineGame*>(self)->traceLines[static_cast<size_t>(frame) % traceRing] = traceLine(frame, game);
    }

    // Needs played to have filled the slot for this frame. The write stands before the
    // failure.empty() test, so that later frames are still written after an error, while failure
    // keeps the first message.
    void confirmed(int32_t frame, const FrameInput& input)
    {
        if (recording != nullptr && !recording->addFrame(frame, input) && failure.empty())
            failure = recording->error();
        if (trace != nullptr && !trace->writeLine(traceLines[static_cast<size_t>(frame) % traceRing]) &&
            failure.empty())
            failure = trace->error();
    }

    NetLink& link;
    RecordingFile* recording;
    LogFile* trace;
    std::array<std::string, traceRing> traceLines;
};

// This machine's input for a frame: the keyboard's, or the script's with the keyboard's Escape and close requests.
FrameInput localInput(int player, const ScriptInput* script, int32_t frame)
{
    // Read even with a script, since Escape and the window's close request still come from the
    // person at the machine.
    FrameInput live = readLocalPlayer(player);
    if (script == nullptr)
        return live;
    FrameInput scripted = script->inputAt(frame);
    FrameInput input;
    // Either player's key in the script counts as this machine's own, so a script written for the
    // first player also works on the side that joins. The keyboard's play key is ignored.
    input.setHeld(player, scripted.firstPlayer || scripted.secondPlayer);
    input.escape = scripted.escape || live.escape;
    input.closeRequested = scripted.closeRequested || live.closeRequested;
    return input;
}

std::string frames(int64_t count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

}  // namespace

int playOnline(const GameOptions& options)
{
    // Every file is read or created before the network and the window.
    std::string error;
    KeyScript script;
    if (!options.keysPath.empty() && !loadKeyScript(options.keysPath, script, error))
        refuse(error);
    // Opened first and emptied only once every check has passed, so that a refused run leaves them as they were.
    RecordingFile recording;
    LogFile trace;
    // Abandons both files whichever check failed, including one that was never opened.
    const auto refuseAll = [&](const std::string& why) {
        recording.log().abandon();
        trace.abandon();
        refuse(why);
    };
    if (!options.recordPath.empty() && !recording.open(options.recordPath, error))
        refuseAll(error);
    if (recording.log().isFile(options.keysPath))
        refuseAll("--record " + quoted(options.recordPath) + " would overwrite " + quoted(options.keysPath));
    if (!options.tracePath.empty()) {
        if (!trace.open(options.tracePath, error))
            refuseAll(error);
        if (trace.isFile(options.keysPath))
            refuseAll("--trace " + quoted(options.tracePath) + " would overwrite " + quoted(options.keysPath));
        // Compares the open files, not the two paths, which may name one file in different ways.
        if (trace.isSameFile(recording.log()))
            refuseAll("--trace " + quoted(options.tracePath) + " would overwrite " + quoted(options.recordPath));
    }

    // Stopping while waiting for the other player leaves every file as it was; after the handshake a
    // stop still ends the recording and the trace on whole lines.
    if (!options.recordPath.empty() || !options.tracePath.empty())
        catchStopSignals();
    auto event = std::make_unique<NetEvent>();
    NetLink link;
    const bool hosting = options.role == OnlineRole::host;
    uint32_t seed = 0;
    const int handshakeStatus =
        hosting ? hostHandshake(link, options, *event, seed) : joinHandshake(link, options, *event, seed);
    // Nothing has been emptied yet, so abandoning is enough to put both files back.
    if (handshakeStatus != 0) {
        recording.log().abandon();
        trace.abandon();
        return handshakeStatus;
    }
    const int localPlayer = hosting ? 0 : 1;
    // The trace is emptied first. If that fails, the recording can still be abandoned unchanged;
    // once it has succeeded, a failure of the recording can no longer undo it.
    if (!options.tracePath.empty() && !trace.startEmpty(error)) {
        recording.log().abandon();
        say(error);
        return exitFailed;
    }
    if (!options.recordPath.empty() && !recording.start(seed, error)) {
        say(error);
        return exitFailed;
    }

    const Platform platform = livePlatform(options.lowCpu);
    startUp(seed, stdout);
    GameState game;
    OnlineGame online(link, options.recordPath.empty() ? nullptr : &recording,
                      options.tracePath.empty() ? nullptr : &trace);
    RollbackSession session(localPlayer, online.sessionLink());
    const ScriptInput scriptInput(script);
    const ScriptInput* scripted = options.keysPath.empty() ? nullptr : &scriptInput;

    int status = 0;
    bool peerGone = false;
    bool peerSaidGoodbye = false;
    // Starts the silence limit at the first frame, so that time spent on the handshake and
    // start-up does not count.
    uint32_t lastHeard = platform.ticks(platform.context);
    bool closePending = false;  // a close request read while the game had to wait for the other side
    for (;;) {
        const uint32_t start = platform.ticks(platform.context);
        // Empties the queue without waiting. A disconnect ends it early, but messages taken before
        // it still count in the checks below.
        for (link.poll(0, *event); event->kind != NetEvent::Kind::none; link.poll(0, *event)) {
            if (event->kind == NetEvent::Kind::disconnected) {
                peerGone = true;
                peerSaidGoodbye = event->reason == netGoodbye;
                break;
            }
            if (event->kind != NetEvent::Kind::received)
                continue;
            // Any message counts as a sign of life, even one the session drops.
            lastHeard = start;
            session.receive(event->data, event->oversize ? 0 : event->size);
        }
        // Runs once after the whole queue is in, so that several late inputs are dealt with
        // together, and before the checks, which need the corrected game.
        session.catchUp(game);
        if (session.outOfStepFrame() != 0) {
            say("out of step at frame " + std::to_string(session.outOfStepFrame()));
            status = exitFailed;
            break;
        }
        // Stands before the checks for a missing peer: a match that is already decided ends
        // normally even if the other machine's goodbye came in the same pass.
        if (session.over(game))
            break;
        if (peerGone && peerSaidGoodbye) {
            say("the other player's game ended");
            status = exitFailed;
            break;
        }
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 704 is
        // 1000 ms.
        if (peerGone || start - lastHeard >= silenceLimitMs) {
            say("the other player has not been heard from for 5 seconds");
            status = exitFailed;
            break;
        }
        if (caughtStopSignal() != 0) {
            status = 128 + caughtStopSignal();
            break;
        }
        if (!online.failure.empty()) {
            say(online.failure);
            status = exitFailed;
            break;
        }
        // Asks for the frame after the last one played. On a stalled pass that number does not
        // move, so a script repeats the same entry and loses none.
        FrameInput keys = localInput(localPlayer, scripted, session.playedFrame() + 1);
        closePending = closePending || keys.closeRequested;
        keys.closeRequested = closePending;
        if (session.canAdvance(game)) {
            session.advance(game, keys);
            closePending = false;
        } else {
            session.noteStall();
        }
        // Sent on stalled passes too. If both sides went quiet while waiting for each other,
        // neither could go on, and the silence limit would end both games.
        session.sendInputs();
        link.flush();
        platform.flip(platform.context);
        // The session can lengthen this machine's pass through extraWaitMs, which changes its pace
        // against the other's.
        waitForFrameEnd(platform, start, framePeriodMs + session.extraWaitMs());
    }

    if (status == 0) {
        // Both machines have played the last frame; stay until the other holds every input of ours.
        const uint32_t until = platform.ticks(platform.context) + lingerMs;
        // The difference is read as signed, so it turns negative once the time is up, even if the
        // counter has wrapped. The 10 ms poll paces the resending.
        while (!session.peerHasAll() && !peerGone &&
               static_cast<int32_t>(until - platform.ticks(platform.context)) > 0) {
            session.sendInputs();
            link.flush();
            link.poll(10, *event);
            if (event->kind == NetEvent::Kind::received)
                session.receive(event->data, event->oversize ? 0 : event->size);
            peerGone = event->kind == NetEvent::Kind::disconnected;
        }
        // Leaving with Escape is an ordinary input in the last confirmed frame, so it is reported
        // here without changing the exit status.
        const int32_t last = session.confirmedFrame();
        if ((session.remoteInput(last) & inputEscape) != 0)
            say("the other player left");
    }
    // Reached from every exit of the main loop, failures included, so the other machine is told at
    // once and need not wait out its silence limit.
    link.leave(goodbyeMs);
    endMatch(game);

    const SessionCounts& counts = session.counts();
    // Setting the variable is enough: its value is not looked at.
    if (std::getenv("RINGMOTE_ONLINE_STATS") != nullptr)
        std::fprintf(stderr,
                     "ringmote: %d frames confirmed, %lld rollbacks, %s replayed, longest %s, %lld stalls, "
                     "%lld datagrams dropped\n",
                     session.confirmedFrame(), static_cast<long long>(counts.rollbacks),
                     frames(counts.framesReplayed).c_str(), frames(counts.longestRollback).c_str(),
                     static_cast<long long>(counts.stalls), static_cast<long long>(counts.droppedDatagrams));

    // close comes before the status test, so the file is finished even after a failure or a stop
    // signal. Only the first problem sets the exit status and is reported.
    if (!options.tracePath.empty() && !trace.close() && status == 0) {
        say(trace.error());
        status = exitFailed;
    }
    // Ends at the last confirmed frame: frames played on a guess of the other side's input are not
    // part of the recording.
    if (!options.recordPath.empty() && !recording.finish(session.confirmedFrame()) && status == 0) {
        say(recording.error());
        status = exitFailed;
    }
    expectExit();
    return status;
}
