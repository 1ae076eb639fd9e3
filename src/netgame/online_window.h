#pragma once
// The window of a game over the network. It opens (or a title screen's open one
// is taken over) before the handshake, so that the wait shows itself and Escape
// or the window's close request can cancel it; during the match this side's
// keys are read through StatusHud, so that the overlay (H, --hud), the palette
// and the head markers are drawn over the picture as it is shown; at the end
// the window says in words what ended the match.
#include "hud/status_hud.h"
#include "match/game_state.h"
#include "netgame/online_options.h"
#include "platform/platform.h"
#include "sound/sound_watch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How long the end of a match is shown, unless a key or a click ends it sooner.
constexpr uint32_t endShownMs = 3000;
// How long the word that online play does not pause stays after P.
constexpr uint32_t noPauseShownMs = 2000;

class OnlineWindow {
public:
    explicit OnlineWindow(const OnlineOptions& options);
    // Gives the window back to the caller captioned "Ringmote".
    ~OnlineWindow();
    OnlineWindow(const OnlineWindow&) = delete;
    OnlineWindow& operator=(const OnlineWindow&) = delete;

    // Opens the window, or puts the one open back at the program's start, and shows these
    // lines over its black picture until the match starts.
    void open(std::vector<std::string> lines);
    // Shows these lines instead (the room's code once the server has made it).
    void showWaiting(std::vector<std::string> lines) { hud.setNotice(std::move(lines)); }
    // Called between polls of the network while waiting: at most once a frame, drains the
    // window's events and shows the wait again; false once Escape or a close request cancels it.
    bool keepWaiting();
    // The match starts from this seed: startUp again, the program at its start.
    void start(uint32_t seed);

    // This side's keys for the frame, as the player's (1, Return and Space alike), Escape
    // and the close request; H shows or hides the overlay, P says that nothing pauses.
    FrameInput readKeys(int player, const GameState& game);
    // Shows the frame, with everything drawn over it.
    void show() { shownPlatform.flip(shownPlatform.context); }
    // Shows these lines over the last picture for endShownMs, or until a key or a click
    // (after a moment, so that a key pressed in play does not skip it), a close request or
    // a stop signal.
    // Not in a window that nobody sees (the dummy video driver): that would only wait.
    void showEnd(std::vector<std::string> lines);

    StatusHud& shown() { return hud; }
    // The clock, the flip and the pacing of the frames, with the overlay and all around the flip.
    const Platform& platform() const { return shownPlatform; }

private:
    Platform keys;
    int player = 0;  // whose key the keyboard plays
    // The frames as they are shown, heard on the sound card when there is one (M mutes it).
    std::optional<SoundWatch> sound;
    StatusHud hud;
    const Platform shownPlatform;
    uint32_t lastWaitShown = 0;
    bool noPauseShown = false;
    uint32_t noPauseSince = 0;
};
