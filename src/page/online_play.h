#pragma once
// The page's play through a server of rooms: the same rollback session as the
// game in a window, driven one frame per call of the page's timer. It makes a
// room (or joins one, or plays anyone), waits for the other player, plays from
// the page's keys or a key script, records every confirmed frame and, for
// tests, collects the trace; the state and any failure read by the page.
#include "core/frame_input.h"
#include "match/game_state.h"
#include "online/rollback_session.h"
#include "online/room_protocol.h"
#include "platform/platform.h"
#include "platform/web/page_link.h"
#include "replay/key_script.h"
#include "replay/recording_file.h"
#include "replay/script_input.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the page shows of a game through a server, and what a test reads.
struct OnlineStatus {
    enum class Stage { connecting, waiting, playing, watching, ended, failed };
    Stage stage = Stage::connecting;
    std::string code;  // the room's code once known
    int watchers = 0;
    int player = 0;  // 0 or 1 once playing
    uint32_t seed = 0;
    std::string message;  // why it ended or failed, one line
};

// What the page asks for.
struct OnlineRequest {
    std::string url;  // the server's WebSocket address
    RoomKind kind = RoomKind::create;
    RoomCode code{};  // join, watch
    std::optional<uint32_t> seed;
    std::string scriptPath;  // empty: the page's keys play
    int32_t frames = 0;      // with a script: leave after this many confirmed frames (0: none)
    bool traced = false;
    std::string recordingPath;
};

class OnlinePlay {
public:
    // Starts connecting; false with error set when the link cannot start or the script cannot be read.
    bool start(const OnlineRequest& request, const Platform& keys, void (*startGame)(uint32_t seed),
               std::string& error);
    // One frame of the page's timer; false once the run is over (ended or failed).
    bool frame(GameState& game);
    // Leaves at once (the page goes elsewhere): the recording completed.
    void stop(GameState& game);

    const OnlineStatus& status() const { return shown; }
    const std::string& trace() const { return traceText; }

private:
    void greet();
    void drain(GameState& game);
    void fromServer(const std::vector<uint8_t>& message, GameState& game);
    void playOneFrame(GameState& game);
    bool stopReason(GameState& game, double now);
    void end(GameState& game, OnlineStatus::Stage stage, const std::string& why);
    void sendDatagram(const Datagram& datagram);
    void confirmed(int32_t frame, const FrameInput& input);
    FrameInput localInput(GameState& game);

    OnlineRequest asked;
    Platform keyboard{};
    void (*startGameHook)(uint32_t) = nullptr;
    PageLink link;
    OnlineStatus shown;
    bool greeted = false;
    std::unique_ptr<RollbackSession> session;
    KeyScript script;
    std::unique_ptr<ScriptInput> scripted;
    RecordingFile recording;
    bool recordingOpen = false;
    std::array<std::string, 32> traceLines;
    std::string traceText;
    double lastHeard = 0;
    double startedAt = 0;
    double waitOwed = 0;  // milliseconds of slowing down not yet taken, as frames skipped
    bool peerGone = false;
    bool peerSaidGoodbye = false;
    bool closePending = false;
    double lingerUntil = 0;
};
