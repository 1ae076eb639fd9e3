/*
 * Runs the menu over a game by replacing three hooks of the wrapped platform: input goes to the
 * menu, the flip shows the menu over the picture, and the step after the flip ends the run once a
 * choice stands. A settings change is applied and saved within the input step. The hooks point
 * back at this overlay, so it must outlive the platform it hands out.
 */
#include "desktop/title_overlay.h"

#include "core/keys.h"
#include "io/refusal.h"
#include "platform/sdl/live_platform.h"
#include "platform/sdl/window.h"
#include "platform/stop_signals.h"
#include "platform/wrapped_platform.h"
#include "settings/settings_file.h"
#include "title/title_drawing.h"

Platform TitleOverlay::platform()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        return static_cast<TitleOverlay*>(self)->readInput(game);
    };
    platform.flip = [](void* self) { static_cast<TitleOverlay*>(self)->flip(); };
    platform.afterFlip = [](void* self, const GameState& game) {
        return static_cast<TitleOverlay*>(self)->afterFlip(game);
    };
    return platform;
}

void TitleOverlay::showOn(StatusHud& shown)
{
    // Remembered so that useSettings can call this again after a change; the display must
    // therefore outlive the overlay's use.
    hud = &shown;
    const Settings& settings = menu.settings();
    hud->setPalette(settingsStore.paletteOption != nullptr ? *settingsStore.paletteOption : *settings.palette);
    hud->showHeadMarkers(settings.markers);
}

FrameInput TitleOverlay::readInput(const GameState& game)
{
    // This read comes first because it drains the window's events, which menuInputOfLastDrain then
    // hands to the menu.
    const FrameInput window = inner.readInput(inner.context, game);
    // Once something is chosen the menu takes no further step, so a later key cannot replace the
    // choice.
    if (chosen.action == TitleAction::none) {
        // Closing the window on the title screen quits, as Escape does.
        if (window.closeRequested)
            chosen.action = TitleAction::quit;
        else
            chosen = menu.step(menuInputOfLastDrain());
        if (menu.takeSettingsChange())
            useSettings();
    }
    // The game behind the menu takes no key of the person's: the computer plays both sides.
    return FrameInput{};
}

void TitleOverlay::flip()
{
    drawTitleMenu(menu, edits);
    inner.flip(inner.context);
    // Restored only after the flip, so the menu is seen while the game goes on drawing over its
    // own picture.
    edits.restore();
}

bool TitleOverlay::afterFlip(const GameState& game)
{
    // Called before the tests below, since && would skip it on the frame that ends the run.
    const bool goOn = innerAfterFlip(inner, game);
    return goOn && chosen.action == TitleAction::none && caughtStopSignal() == 0;
}

void TitleOverlay::useSettings()
{
    const Settings& settings = menu.settings();
    // Fullscreen and the sound follow their settings only when those change: F11 and M may
    // have changed either since, and a change of the colours leaves them as they are.
    if (settings.fullScreen != applied.fullScreen)
        setFullScreen(settings.fullScreen);
    if (settings.sound != applied.sound)
        soundCard.setMuted(!settings.sound);
    // Updated only after both comparisons, which would otherwise find no difference.
    applied = settings;
    if (hud != nullptr)
        showOn(*hud);
    std::string error;
    // A failed save leaves badFile set, so the next attempt still knows of the bad file; the new
    // settings stay in use.
    if (!saveSettings(settingsStore.path, settings, settingsStore.badFile, error)) {
        reportLine("ringmote", error);
        menu.setMessage(error);
        return;
    }
    if (settingsStore.badFile)
        menu.setMessage("the settings are saved; the bad file is kept as " + settingsStore.path + ".bad");
    // The store outlives this overlay, so later title screens also save without the bad-file
    // handling.
    settingsStore.badFile = false;
}

// Holds for the latest drain only: call it after the window's readInput and before the next one.
MenuInput menuInputOfLastDrain()
{
    const WindowActivity& activity = lastDrainActivity();
    return MenuInput{
        .up = pressesInLastDrain(keyUp),
        .down = pressesInLastDrain(keyDown),
        .left = pressesInLastDrain(keyLeft),
        .right = pressesInLastDrain(keyRight),
        .returns = pressesInLastDrain(keyReturn),
        .spaces = pressesInLastDrain(keySpace),
        .escapes = pressesInLastDrain(keyEscape),
        .erases = pressesInLastDrain(keyBackspace),
        .typed = activity.typed,
        .keyDown = activity.keyDown,
        .pointerMoved = activity.mouseMoved,
        .clicked = activity.clicked,
        .pointerX = activity.mouseX,
        .pointerY = activity.mouseY,
    };
}
