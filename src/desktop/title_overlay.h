#pragma once
// The title screen over the attract game: a platform around the live window that
// hands the window's events of each frame to the menu instead of the game (which
// the computer plays on both sides behind it), draws the menu over the shown
// picture, and ends the run once something is chosen, the window is closed
// (quit) or a stop signal is caught. A change of the settings is used at once
// (fullscreen, the palette and markers behind the menu, the sound muted or not;
// the keys in the next game) and saved.
#include "hud/status_hud.h"
#include "platform/platform.h"
#include "sound/sound_output.h"
#include "title/menu_input.h"
#include "title/title_menu.h"

#include <string>

// Where the settings are saved, and whether the file there is a bad one, kept aside when replaced.
struct SettingsStore {
    std::string path;
    bool badFile = false;
    const Palette* paletteOption = nullptr;  // --palette, which wins over the settings' palette
};

class TitleOverlay {
public:
    TitleOverlay(const Platform& wrapped, TitleMenu& shown, SettingsStore& store, SoundOutput& sound)
        : inner(wrapped), menu(shown), settingsStore(store), soundCard(sound), applied(shown.settings())
    {
    }

    Platform platform();
    // What shows the attract game: the settings' palette and markers follow the menu's.
    void showOn(StatusHud& shown);
    // What was chosen: none while the title screen stays.
    const TitleChoice& choice() const { return chosen; }

    const Platform inner;

private:
    FrameInput readInput(const GameState& game);
    void flip();
    bool afterFlip(const GameState& game);
    void useSettings();

    TitleMenu& menu;
    SettingsStore& settingsStore;
    SoundOutput& soundCard;
    Settings applied;  // the settings as last used: a change applies what it changed
    StatusHud* hud = nullptr;
    ShownEdits edits;
    TitleChoice chosen;
};

// The menu's input from the events that the live window's last readInput drained.
MenuInput menuInputOfLastDrain();
