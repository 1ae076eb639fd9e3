#pragma once
// The title screen's menu: its screens, their items, the focus, the values
// chosen and the text fields, fed one MenuInput a frame; it yields the game
// chosen. It draws nothing itself: shownLines() gives each line's text and the
// area it takes on the screen, for the drawing and for the pointer alike.
//
//   the menu: two players, against the computer, online, a kept match, how to
//     play, the settings, quit (Escape quits too)
//   against the computer: the level, the side the person plays, play
//   online: make a room, join a room by its code, play anyone, watch a room
//     (through a server of rooms), host a game, join a game by its address;
//     each opens a form of text fields, Return goes
//   the kept matches, newest first; how to play; the settings (each player's
//     key, learnt from its press, the colours, fullscreen, keeping matches, the
//     head markers, the result screen, the sound), changed at once
// On every screen but the menu, Escape goes back.
#include "computer/computer_player.h"
#include "hud/shown_edits.h"
#include "kept/kept_matches.h"
#include "settings/settings.h"
#include "title/menu_input.h"

#include <cstddef>
#include <string>
#include <vector>

enum class TitleScreen { menu, computer, online, form, kept, rules, settings };

enum class TitleItem {
    // the menu
    twoPlayers,
    computer,
    online,
    kept,
    rules,
    settings,
    quit,
    // against the computer
    level,
    side,
    playComputer,
    // online: each opens a form
    makeRoom,
    joinRoom,
    playAnyone,
    watchRoom,
    hostGame,
    joinGame,
    // a form's text fields, and the item that goes
    serverField,
    roomField,
    portField,
    addressField,
    go,
    // a kept match (its index in the list)
    keptMatch,
    // the settings
    firstKey,
    secondKey,
    palette,
    fullScreen,
    keepMatches,
    markers,
    resultScreen,
    sound,
    // every screen but the menu
    back,
};

// What the person chose to play: none while the title screen stays.
enum class TitleAction {
    none,
    twoPlayers,
    againstComputer,
    makeRoom,
    joinRoom,
    playAnyone,
    watchRoom,
    hostGame,
    joinGame,
    watchKept,
    quit,
};

struct TitleChoice {
    TitleAction action = TitleAction::none;
    ComputerLevel level = ComputerLevel::normal;
    int personPlays = 0;  // against the computer: the player the person plays (0 the first)
    std::string server;   // as typed: SERVER or SERVER:PORT
    std::string room;     // a room's code
    std::string port;     // the port a hosted game waits on
    std::string address;  // HOST or HOST:PORT of a hosted game
    std::string keptPath;
};

// A line of the screen shown, where it goes: the heading, a line of text, an
// item (the row it takes is where it is drawn and where the pointer finds it),
// the message, the hint at the foot.
enum class LineRole { heading, text, item, focusedItem, message, hint };

struct ShownLine {
    LineRole role;
    std::string text;
    ScreenArea area;                   // the whole row; the text sits inside it
    int scale;                         // of the built-in 5x7 font
    bool centred;                      // else from the row's left, after a margin
    TitleItem item = TitleItem::back;  // items only
    size_t index = 0;                  // a kept match's place in the list
};

class TitleMenu {
public:
    static constexpr size_t keptRowsShown = 12;
    static constexpr size_t longestField = 64;

    explicit TitleMenu(const Settings& settings) : chosen(settings) {}

    // The frame's events; returns what was chosen, if anything.
    TitleChoice step(const MenuInput& input);

    // The kept matches, newest first, for the kept screen.
    void setKeptMatches(std::vector<KeptMatch> matches);
    // A line shown under the items until the screen changes or a game is chosen (a failure, a hint).
    void setMessage(std::string text) { message = std::move(text); }
    // What a text field holds to begin with (the port a hosted game usually waits on).
    void setField(TitleItem field, std::string text);
    // Whether the settings changed since last asked; they are then to be used and saved.
    bool takeSettingsChange();

    const Settings& settings() const { return chosen; }
    // The sound on or off as M left it in a game: a change of the settings, to be used and saved.
    void keepSound(bool on);
    TitleScreen screen() const { return shownScreen; }
    const std::string& shownMessage() const { return message; }
    // The screen shown, line by line, and the panel behind it.
    std::vector<ShownLine> shownLines() const;
    ScreenArea panelArea() const;
    // Whether a player's key is being learnt: the next key pressed becomes it.
    bool learningKey() const { return learning >= 0; }

private:
    struct ItemRef {
        TitleItem item;
        size_t index;
    };
    std::vector<ItemRef> items() const;
    std::string itemText(const ItemRef& ref) const;
    std::string heading() const;
    std::vector<std::string> textLines() const;
    std::string hint() const;
    int itemScale() const;
    void open(TitleScreen next);
    void goBack(TitleChoice& choice);
    void moveFocus(int step);
    void activate(const ItemRef& ref, bool byPointer, TitleChoice& choice);
    void change(TitleItem item, int step);
    void edit(TitleItem field, const MenuInput& input);
    void learnKey(const MenuInput& input);
    void go(TitleChoice& choice);
    std::string* fieldText(TitleItem field);
    std::vector<TitleItem> formFields() const;
    TitleChoice chose(TitleAction action);

    Settings chosen;
    bool settingsChanged = false;
    std::vector<KeptMatch> kept;
    size_t modeWidth = 0;  // the kept list's columns, in characters
    size_t resultWidth = 0;
    TitleScreen shownScreen = TitleScreen::menu;
    size_t focus = 0;
    size_t keptScroll = 0;                         // the first kept match shown
    TitleItem form = TitleItem::makeRoom;          // the online form shown
    TitleItem menuOpener = TitleItem::twoPlayers;  // the menu's item that opened the screen shown
    ComputerLevel level = ComputerLevel::normal;
    int personPlays = 0;
    std::string server, room, port, address;
    int learning = -1;          // the player whose key is being learnt, or -1
    bool pointerKnown = false;  // where the pointer is, once the window has said
    int pointerX = 0;
    int pointerY = 0;
    std::string message;
};
