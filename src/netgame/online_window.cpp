/*
 * Carries the window of an online game through its wait, its match and its end. The constructor
 * stacks platforms, the live keyboard first, then the sound watch if there is sound, then the hud,
 * whose platform serves the match. The wait and the end read the keyboard directly and only redraw
 * through the hud. Questions about single key presses concern the latest drain of events, so a
 * read has to come first.
 */
#include "netgame/online_window.h"

#include "core/frame_period.h"
#include "core/keys.h"
#include "loop/game_loop.h"
#include "platform/sdl/live_platform.h"
#include "platform/stop_signals.h"
#include "platform/video.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Keys and clicks in the first part of the end's showing are taken for the play's own.
constexpr uint32_t endKeysIgnoredMs = 500;

const std::vector<std::string> noPauseNotice{"NO PAUSE", "ONLINE PLAY DOES NOT PAUSE"};

// The live platform with the keyboard playing one side; its other hooks need no context.
Platform localKeys(bool lowCpu, int* player)
{
    Platform live = livePlatform(lowCpu);
    live.context = player;
    // The context points at the window's own field, so a side assigned later is the one the next
    // read uses.
    live.readInput = [](void* side, const GameState&) { return readLocalPlayer(*static_cast<int*>(side)); };
    return live;
}

bool overlayToggled()
{
    return pressedInLastDrain(keyStatusOverlay);
}

bool mutePressed()
{
    return pressedInLastDrain(keyMute);
}

}  // namespace

// Declaration order matters: each layer is built from the one before. The address of player is
// taken before that field is initialised, which is fine because localKeys only stores it.
OnlineWindow::OnlineWindow(const OnlineOptions& options)
    : keys(localKeys(options.lowCpu, &player)),
      sound(options.sound == nullptr ? std::nullopt
                                     : std::make_optional<SoundWatch>(keys, *options.sound, mutePressed, true)),
      hud(sound ? sound->platform() : keys, options.hud, overlayToggled),
      shownPlatform(hud.platform())
{
    if (options.palette != nullptr)
        hud.setPalette(*options.palette);
    hud.showHeadMarkers(options.markers);
}

OnlineWindow::~OnlineWindow()
{
    if (startedUp())
        setCaption("Ringmote");
}

void OnlineWindow::open(std::vector<std::string> lines)
{
    // The wait draws from no generator: any seed will do until the match's own.
    startUp(0, stdout);
    setCaption("Ringmote");
    hud.setNotice(std::move(lines));
    hud.showAgain();
    lastWaitShown = keys.ticks(keys.context);
}

bool OnlineWindow::keepWaiting()
{
    const uint32_t now = keys.ticks(keys.context);
    // Unsigned subtraction survives a wrap of the clock: from 4294967290 to 5 is 11 ms. An early
    // call returns without draining, so Escape is noticed at the next due frame.
    if (now - lastWaitShown < framePeriodMs)
        return true;
    lastWaitShown = now;
    const FrameInput input = readLocalPlayer(player);
    hud.showAgain();
    return !input.escape && !input.closeRequested;
}

void OnlineWindow::start(uint32_t seed)
{
    startUp(seed, stdout);
    hud.setNotice({});
}

FrameInput OnlineWindow::readKeys(int side, const GameState& game)
{
    // Set before the read, which looks through the pointer to it.
    player = side;
    const FrameInput input = shownPlatform.readInput(shownPlatform.context, game);
    const uint32_t now = keys.ticks(keys.context);
    // Another P restarts the two seconds; otherwise the first read after they have passed clears
    // the notice.
    if (pressedInLastDrain(keyPause)) {
        hud.setNotice(noPauseNotice);
        noPauseShown = true;
        noPauseSince = now;
    } else if (noPauseShown && now - noPauseSince >= noPauseShownMs) {
        hud.setNotice({});
        noPauseShown = false;
    }
    return input;
}

void OnlineWindow::showEnd(std::vector<std::string> lines)
{
    if (videoDriverName() == "dummy")
        return;
    hud.setNotice(std::move(lines));
    const uint32_t since = keys.ticks(keys.context);
    for (;;) {
        hud.showAgain();
        std::this_thread::sleep_for(std::chrono::milliseconds(framePeriodMs));
        const FrameInput input = readLocalPlayer(player);
        const WindowActivity& activity = lastDrainActivity();
        const uint32_t shownFor = keys.ticks(keys.context) - since;
        // Worked out afresh each pass, so a key at 200 ms is dropped, not remembered, while one at
        // 600 ms ends the showing.
        const bool answered = activity.keyDown != 0 || activity.clicked;
        if (shownFor >= endShownMs || input.closeRequested || (answered && shownFor >= endKeysIgnoredMs) ||
            caughtStopSignal() != 0)
            break;
    }
    hud.setNotice({});
    // Left set, it would make a later readKeys clear a notice that is not its own.
    noPauseShown = false;
}
