#pragma once
// The page as a spectator of a room: the server hands on both players' confirmed
// inputs from frame 1, and the page plays them with the very same game, at speed
// while far behind, then a second and a half behind the players, and to the
// match's last frame when it ends; its trace is the players'.
#include "match/game_state.h"
#include "page/online_play.h"
#include "platform/platform.h"
#include "platform/web/page_link.h"

#include <cstdint>
#include <string>
#include <vector>

class OnlineWatch {
public:
    bool start(const OnlineRequest& request, const Platform& keys, void (*startGame)(uint32_t seed),
               std::string& error);
    // One frame of the page's timer; false once the watching is over.
    bool frame(GameState& game);
    void stop();

    const OnlineStatus& status() const { return shown; }
    const std::string& trace() const { return traceText; }

private:
    void drain();
    void end(OnlineStatus::Stage stage, const std::string& why);

    OnlineRequest asked;
    Platform keyboard{};
    void (*startGameHook)(uint32_t) = nullptr;
    PageLink link;
    OnlineStatus shown;
    bool greeted = false;
    bool started = false;
    bool ended = false;  // the server said no frame will come after the last one held
    std::vector<uint8_t> frames;
    int32_t played = 0;
    double startedAt = 0;
    std::string traceText;
};
