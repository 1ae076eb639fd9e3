/*
 * Plays one side of a match through a server of rooms, one call of frame() for each tick of the
 * page's timer. start() opens the link, greet() asks for a room once it is open, and the server's
 * matchStart seeds the game and creates the session. From then on each call drains the link, lets
 * the session catch up, checks whether the run must stop, and plays at most one new frame.
 * shown.stage steers all of this: nothing is played before the playing stage, and ended or failed
 * is final. The session calls back into this object to send datagrams and to write the recording
 * and trace.
 */
#include "page/online_play.h"

#include "core/connection_rules.h"
#include "core/frame_counter.h"
#include "core/frame_period.h"
#include "loop/game_loop.h"
#include "replay/trace.h"
#include "ringmote_version.h"

#include <algorithm>

namespace {

// After the last frame, how long to keep sending until the other side holds every input.
constexpr double lingerMs = 2000;

}  // namespace

bool OnlinePlay::start(const OnlineRequest& request, const Platform& keys, void (*startGame)(uint32_t),
                       std::string& error)
{
    asked = request;
    keyboard = keys;
    startGameHook = startGame;
    // Loaded before the link opens, so a script that cannot be read fails the start without
    // contacting the server.
    if (!asked.scriptPath.empty()) {
        if (!loadKeyScript(asked.scriptPath, script, error))
            return false;
        scripted = std::make_unique<ScriptInput>(script);
    }
    if (!link.open(asked.url, error))
        return false;
    startedAt = keyboard.ticks(keyboard.context);
    // Someone joining already knows the code; for a room made here it arrives with roomMade.
    if (asked.kind == RoomKind::join)
        shown.code = roomCodeText(asked.code);
    return true;
}

void OnlinePlay::greet()
{
    RoomMessage hello = greeting(asked.kind, RINGMOTE_VERSION);
    hello.code = asked.code;
    // The flag tells a chosen seed of 0 from no seed at all, since both send 0 as the value.
    hello.seedGiven = asked.seed.has_value();
    hello.seed = asked.seed.value_or(0);
    const RoomDatagram datagram = encodeRoomMessage(hello);
    link.send(datagram.bytes.data(), datagram.size);
    greeted = true;
}

// Returns whether the page should keep calling. The order matters: messages are drained before the
// link and the session are judged, so the verdict rests on everything that has arrived.
bool OnlinePlay::frame(GameState& game)
{
    if (shown.stage == OnlineStatus::Stage::ended || shown.stage == OnlineStatus::Stage::failed)
        return false;
    const double now = keyboard.ticks(keyboard.context);
    if (link.state() == PageLink::State::connecting && now - startedAt >= silenceLimitMs) {
        end(game, OnlineStatus::Stage::failed, "no server answered at " + asked.url);
        return false;
    }
    if (link.state() == PageLink::State::open && !greeted)
        greet();
    drain(game);
    // A refusal read by drain() has already ended the run with its own message.
    if (shown.stage == OnlineStatus::Stage::ended || shown.stage == OnlineStatus::Stage::failed)
        return false;
    // Looked at only after drain(), so a refusal that came before the link failed is shown instead
    // of a lost connection.
    if (link.state() == PageLink::State::failed) {
        end(game, OnlineStatus::Stage::failed,
            shown.stage == OnlineStatus::Stage::connecting ? "cannot reach the server at " + asked.url
                                                           : "lost the server at " + asked.url);
        return false;
    }
    if (shown.stage != OnlineStatus::Stage::playing)
        return true;
    // lingerUntil doubles as the flag for a finished match: it stays 0 until stopReason() sets it,
    // and from then on no new frame is played.
    if (lingerUntil > 0) {
        // The match is over here: stay until the other side holds every input of ours.
        if (session->peerHasAll() || peerGone || now >= lingerUntil) {
            // An Escape in the other side's last confirmed input means that player left, rather
            // than the match running its course.
            const bool otherLeft = (session->remoteInput(session->confirmedFrame()) & inputEscape) != 0;
            end(game, OnlineStatus::Stage::ended, otherLeft ? "The other player left." : "The game has ended.");
            return false;
        }
        session->sendInputs();
        return true;
    }
    session->catchUp(game);
    // stopReason() leaves the stage at playing when it only begins to linger, so the calls go on;
    // after an end or a failure this returns false.
    if (stopReason(game, now))
        return shown.stage == OnlineStatus::Stage::playing;
    playOneFrame(game);
    return true;
}

void OnlinePlay::drain(GameState& game)
{
    std::vector<uint8_t> message;
    while (link.next(message)) {
        if (isRoomMessage(message.data(), message.size())) {
            fromServer(message, game);
        } else if (session) {
            // Only the other player's datagrams count as a sign of life; messages from the server
            // do not reset the silence limit.
            lastHeard = keyboard.ticks(keyboard.context);
            session->receive(message.data(), message.size());
        }
    }
}

void OnlinePlay::fromServer(const std::vector<uint8_t>& bytes, GameState& game)
{
    RoomMessage message;
    if (!decodeRoomMessage(bytes.data(), bytes.size(), message))
        return;
    switch (message.kind) {
        case RoomKind::roomMade:
            shown.code = roomCodeText(message.code);
            shown.stage = OnlineStatus::Stage::waiting;
            break;
        case RoomKind::refused: {
            const std::string room = "room " + shown.code;
            const std::string why = message.reason == RefusalReason::noSuchRoom
                                        ? "There is no " + room + " (a wrong code, or the room has expired)."
                                    : message.reason == RefusalReason::roomFull
                                        ? "The " + room + " already has two players."
                                    : message.reason == RefusalReason::matchOver
                                        ? "The match in " + room + " has ended; it can still be watched."
                                    : message.reason == RefusalReason::versionsDiffer
                                        ? "The server runs " + versionsOfMessage(message) + ", this page is " +
                                              versionsOfMessage(greeting(RoomKind::create, RINGMOTE_VERSION)) + "."
                                        : "The server is full; try again later.";
            end(game, OnlineStatus::Stage::failed, why);
            break;
        }
        case RoomKind::matchStart: {
            // A repeated matchStart is ignored, as it would reset a game already under way.
            if (session)
                break;
            shown.stage = OnlineStatus::Stage::playing;
            shown.player = message.player;
            shown.seed = message.seed;
            startGameHook(message.seed);
            std::string error;
            // A recording that cannot be opened or started does not stop the match, which then
            // goes on unrecorded.
            recordingOpen = !asked.recordingPath.empty() && recording.open(asked.recordingPath, error) &&
                            recording.start(message.seed, error);
            // The callbacks hold a bare pointer to this object, so it must not move while the
            // session lives.
            session = std::make_unique<RollbackSession>(
                message.player,
                SessionLink{
                    .context = this,
                    .send = [](void* self, const Datagram& datagram,
                               bool) { static_cast<OnlinePlay*>(self)->sendDatagram(datagram); },
                    .played = asked.traced ? [](void* self, int32_t frame, const GameState& played) {
                        // A ring of 32 lines: frame 40 goes to slot 8 and stays there until frame
                        // 72 is played, so it must be confirmed before that. A frame played again
                        // overwrites its own line, and confirmed() thus copies the latest version.
                        static_cast<OnlinePlay*>(self)->traceLines[static_cast<size_t>(frame) % 32] =
                            traceLine(frame, played);
                    } : nullptr,
                    .confirmed = [](void* self, int32_t frame,
                                    const FrameInput& input) { static_cast<OnlinePlay*>(self)->confirmed(frame, input); },
                });
            // The silence limit starts with the match, so time spent waiting in the room is not
            // counted.
            lastHeard = keyboard.ticks(keyboard.context);
            break;
        }
        case RoomKind::playerGone:
            peerGone = true;
            peerSaidGoodbye = message.saidGoodbye;
            break;
        case RoomKind::watchers:
            shown.watchers = message.watcherCount;
            break;
        default:
            break;
    }
}

void OnlinePlay::sendDatagram(const Datagram& datagram)
{
    link.send(datagram.bytes.data(), datagram.size);
}

void OnlinePlay::confirmed(int32_t frame, const FrameInput& input)
{
    // After one failed write no more frames are added, and end() does not finish the recording.
    if (recordingOpen && !recording.addFrame(frame, input))
        recordingOpen = false;
    if (asked.traced)
        traceText += traceLines[static_cast<size_t>(frame) % 32] + '\n';
}

// true when the run stops here (ended, failed, or lingering after the last frame).
bool OnlinePlay::stopReason(GameState& game, double now)
{
    if (session->outOfStepFrame() != 0) {
        end(game, OnlineStatus::Stage::failed,
            "Out of step at frame " + std::to_string(session->outOfStepFrame()) + ".");
        return true;
    }
    const bool enough = asked.frames > 0 && session->confirmedFrame() >= asked.frames;
    // Tested before peerGone, so a rival who leaves once the match is over does not turn a
    // finished game into a failed one.
    if (session->over(game) || enough) {
        lingerUntil = now + lingerMs;
        session->sendInputs();
        return true;
    }
    if (peerGone) {
        end(game, OnlineStatus::Stage::failed,
            peerSaidGoodbye ? "The other player's game ended." : "The other player has gone.");
        return true;
    }
    if (now - lastHeard >= silenceLimitMs) {
        end(game, OnlineStatus::Stage::failed, "The other player has not been heard from for " + std::to_string(silenceLimitMs / 1000) + " seconds.");
        return true;
    }
    return false;
}

// The keyboard is read even when a script plays, so the viewer's Escape and close request still
// work; the script replaces only the held key.
FrameInput OnlinePlay::localInput(GameState& game)
{
    const int player = shown.player;
    const FrameInput live = keyboard.readInput(keyboard.context, game);
    FrameInput input;
    input.escape = live.escape;
    input.closeRequested = live.closeRequested;
    // Online the page's 1 and Return alike are this side's key.
    bool held = live.firstPlayer || live.secondPlayer;
    if (scripted) {
        // The script is asked for the frame about to be played: with frame 10 played last, frame
        // 11.
        const FrameInput fromScript = scripted->inputAt(session->playedFrame() + 1);
        held = fromScript.firstPlayer || fromScript.secondPlayer;
        input.escape = input.escape || fromScript.escape;
        input.closeRequested = input.closeRequested || fromScript.closeRequested;
    }
    input.setHeld(player, held);
    return input;
}

void OnlinePlay::playOneFrame(GameState& game)
{
    FrameInput keys = localInput(game);
    // A close request made on a tick that plays no frame is kept until advance() has taken it.
    closePending = closePending || keys.closeRequested;
    keys.closeRequested = closePending;
    waitOwed += session->extraWaitMs();
    // Waiting is paid in whole frames: if the session asks for a quarter of a period on each call,
    // every fourth call skips its frame and the remainder carries over.
    const bool slowDown = waitOwed >= framePeriodMs;
    if (slowDown)
        waitOwed -= framePeriodMs;
    if (!slowDown && session->canAdvance(game)) {
        session->advance(game, keys);
        closePending = false;
    } else {
        session->noteStall();
    }
    // Sent on skipped ticks too, so that the other side is not left without our inputs while we
    // wait.
    session->sendInputs();
    keyboard.flip(keyboard.context);
}

void OnlinePlay::end(GameState&, OnlineStatus::Stage stage, const std::string& why)
{
    shown.stage = stage;
    shown.message = why;
    // Closed at the last confirmed frame, because only confirmed frames were written to it.
    if (recordingOpen)
        recording.finish(session ? session->confirmedFrame() : 0);
    recordingOpen = false;
    link.close();
}

void OnlinePlay::stop(GameState& game)
{
    // A run that has already ended or failed keeps its own message.
    if (shown.stage != OnlineStatus::Stage::ended && shown.stage != OnlineStatus::Stage::failed)
        end(game, OnlineStatus::Stage::ended, "The game has ended.");
}
