/*
 * Replays a room's match from both players' inputs as the server relays them. Each call of frame()
 * greets the server once the link is open, drains its messages into a list holding one byte per
 * frame, and steps the game through as much of that list as the backlog calls for. Nothing is
 * stepped until the start message has delivered the seed. A stage of ended or failed is final:
 * reaching it closes the link, and every later frame() returns false.
 */
#include "page/online_watch.h"

#include "loop/game_loop.h"
#include "online/rollback_session.h"
#include "online/room_protocol.h"
#include "replay/trace.h"
#include "ringmote_version.h"

#include <algorithm>

namespace {

constexpr int32_t followBehind = 45;
constexpr int32_t catchUpFrames = 16;
constexpr double connectLimitMs = 5000;

}  // namespace

bool OnlineWatch::start(const OnlineRequest& request, const Platform& keys, void (*startGame)(uint32_t),
                        std::string& error)
{
    asked = request;
    keyboard = keys;
    startGameHook = startGame;
    shown.code = roomCodeText(asked.code);
    if (!link.open(asked.url, error))
        return false;
    startedAt = keyboard.ticks(keyboard.context);
    return true;
}

// A message that does not decode is skipped. A refusal ends the run and leaves the rest of the
// queue unread.
void OnlineWatch::drain()
{
    std::vector<uint8_t> bytes;
    while (link.next(bytes)) {
        RoomMessage message;
        if (!decodeRoomMessage(bytes.data(), bytes.size(), message))
            continue;
        switch (message.kind) {
            case RoomKind::refused:
                end(OnlineStatus::Stage::failed,
                    message.reason == RefusalReason::noSuchRoom
                        ? "There is no room " + shown.code + " (a wrong code, or the room has expired)."
                    : message.reason == RefusalReason::versionsDiffer
                        ? "The server runs " + versionsOfMessage(message) + ", this page is " +
                              versionsOfMessage(greeting(RoomKind::watch, RINGMOTE_VERSION)) + "."
                        : "The room has as many spectators as it takes.");
                return;
            case RoomKind::watchStart:
                // The hook runs once, before frame 1 is stepped; a repeated start message changes
                // nothing.
                if (!started) {
                    started = true;
                    shown.stage = OnlineStatus::Stage::watching;
                    shown.seed = message.seed;
                    startGameHook(message.seed);
                }
                break;
            case RoomKind::watchInputs:
                // A batch must continue the list exactly, because a frame's number is its
                // position: with 120 frames held, only a batch starting at 121 is added. Repeats,
                // overlaps and gaps are dropped whole.
                if (message.firstFrame == static_cast<int32_t>(frames.size()) + 1)
                    frames.insert(frames.end(), message.frames.begin(), message.frames.begin() + message.count);
                break;
            case RoomKind::matchEnded:
                ended = true;
                break;
            case RoomKind::watchers:
                shown.watchers = message.watcherCount;
                break;
            default:
                break;
        }
    }
}

bool OnlineWatch::frame(GameState& game)
{
    if (shown.stage == OnlineStatus::Stage::ended || shown.stage == OnlineStatus::Stage::failed)
        return false;
    const double now = keyboard.ticks(keyboard.context);
    if (link.state() == PageLink::State::connecting && now - startedAt >= connectLimitMs) {
        end(OnlineStatus::Stage::failed, "no server answered at " + asked.url);
        return false;
    }
    if (link.state() == PageLink::State::open && !greeted) {
        RoomMessage hello = greeting(RoomKind::watch, RINGMOTE_VERSION);
        hello.code = asked.code;
        const RoomDatagram datagram = encodeRoomMessage(hello);
        link.send(datagram.bytes.data(), datagram.size);
        greeted = true;
    }
    drain();
    // A refusal has already set its own message in drain(); returning here keeps the steps below
    // from replacing it.
    if (shown.stage == OnlineStatus::Stage::failed)
        return false;
    const FrameInput local = keyboard.readInput(keyboard.context, game);
    if (local.escape) {
        end(OnlineStatus::Stage::ended, "You stopped watching.");
        return false;
    }
    if (!started) {
        if (link.state() == PageLink::State::failed) {
            end(OnlineStatus::Stage::failed, "lost the server at " + asked.url);
            return false;
        }
        return true;
    }
    const int32_t held = static_cast<int32_t>(frames.size());
    const int32_t target = ended ? held : held - followBehind;
    // Steps an eighth of the gap, at least 1 while there is a gap and at most 16. A gap of 955
    // gives 119, cut to 16; 20 gives 2; 3 gives 1; a target at or below played gives 0. The count
    // never exceeds the gap, so the index below stays inside the list.
    const int32_t count = std::min(catchUpFrames, std::max<int32_t>(target > played ? 1 : 0, (target - played) / 8));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t both = frames[static_cast<size_t>(played)];
        stepFrame(game, combineInputs({firstInputOf(both), secondInputOf(both)}));
        ++played;
        if (asked.traced)
            traceText += traceLine(played, game) + '\n';
        if (game.state == MatchState::Exit) {
            keyboard.flip(keyboard.context);
            end(OnlineStatus::Stage::ended, "The match has ended.");
            return false;
        }
    }
    keyboard.flip(keyboard.context);
    // Every held frame is played and the game has not reached Exit by itself, so the inputs broke
    // off early.
    if (ended && played >= held) {
        end(OnlineStatus::Stage::failed, "The match ended at frame " + std::to_string(played) + ": a player left.");
        return false;
    }
    // Once the end message has come, a lost link no longer matters: the remaining frames are
    // already held.
    if (link.state() == PageLink::State::failed && !ended) {
        end(OnlineStatus::Stage::failed, "lost the server at " + asked.url);
        return false;
    }
    return true;
}

void OnlineWatch::end(OnlineStatus::Stage stage, const std::string& why)
{
    shown.stage = stage;
    shown.message = why;
    link.close();
}

void OnlineWatch::stop()
{
    if (shown.stage != OnlineStatus::Stage::ended && shown.stage != OnlineStatus::Stage::failed)
        end(OnlineStatus::Stage::ended, "You stopped watching.");
}
