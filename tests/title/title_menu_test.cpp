// The title screen's menu without a window: the arrows move the focus round
// each screen, every item yields its choice with the values chosen and the text
// typed, Escape goes back (and quits from the menu), the pointer finds the item
// under it, text fields take what fits them, and a player's key is learnt from
// its press, refusing the keys with jobs of their own and the other player's.
#include "title/title_menu.h"

#include "core/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One frame's input per character: U D L R arrows, E Return, S Space, X Escape, B Backspace.
TitleChoice keys(TitleMenu& menu, const std::string& presses)
{
    TitleChoice last;
    for (const char press : presses) {
        MenuInput input;
        (press == 'U'   ? input.up
         : press == 'D' ? input.down
         : press == 'L' ? input.left
         : press == 'R' ? input.right
         : press == 'E' ? input.returns
         : press == 'S' ? input.spaces
         : press == 'X' ? input.escapes
                        : input.erases) = 1;
        input.keyDown = press == 'E' ? keyReturn : press == 'X' ? keyEscape : press == 'S' ? keySpace : 0;
        last = menu.step(input);
        if (last.action != TitleAction::none)
            return last;
    }
    return last;
}

void type(TitleMenu& menu, const std::string& text)
{
    MenuInput input;
    input.typed = text;
    menu.step(input);
}

TitleChoice pointAt(TitleMenu& menu, const ShownLine& line, bool click)
{
    MenuInput input;
    input.pointerMoved = true;
    input.clicked = click;
    input.pointerX = line.area.x + line.area.width / 2;
    input.pointerY = line.area.y + line.area.height / 2;
    return menu.step(input);
}

std::vector<ShownLine> itemLines(const TitleMenu& menu)
{
    std::vector<ShownLine> items;
    for (const ShownLine& line : menu.shownLines())
        if (line.role == LineRole::item || line.role == LineRole::focusedItem)
            items.push_back(line);
    return items;
}

std::string focusedText(const TitleMenu& menu)
{
    for (const ShownLine& line : menu.shownLines())
        if (line.role == LineRole::focusedItem)
            return line.text;
    return "(nothing focused)";
}

KeptMatch keptMatch(int i)
{
    return KeptMatch{"/kept/" + std::to_string(i) + ".rec",
                     "2026-01-01 00:00:0" + std::to_string(i % 10),
                     "two-players",
                     {1, 0},
                     300};
}

TEST(TitleMenu, TheArrowsMoveRoundEachScreenAndEscapeGoesBackToTheItemThatOpenedIt)
{
    TitleMenu menu{Settings{}};
    EXPECT_EQ(focusedText(menu), "TWO PLAYERS");
    keys(menu, "U");
    EXPECT_EQ(focusedText(menu), "QUIT");  // up from the first wraps to the last
    keys(menu, "D");
    EXPECT_EQ(focusedText(menu), "TWO PLAYERS");
    keys(menu, "DDDDD");
    EXPECT_EQ(focusedText(menu), "SETTINGS...");
    keys(menu, "E");
    EXPECT_EQ(menu.screen(), TitleScreen::settings);
    EXPECT_EQ(focusedText(menu), "PLAYER 1'S KEY: 1");
    keys(menu, "X");
    EXPECT_EQ(menu.screen(), TitleScreen::menu);
    EXPECT_EQ(focusedText(menu), "SETTINGS...");
    // A form goes back to the online screen, on the item that opened it.
    keys(menu, "UUUEDDDE");
    EXPECT_EQ(menu.screen(), TitleScreen::form);
    keys(menu, "X");
    EXPECT_EQ(menu.screen(), TitleScreen::online);
    EXPECT_EQ(focusedText(menu), "WATCH A ROOM'S MATCH...");
    EXPECT_EQ(keys(menu, "X").action, TitleAction::none);
    EXPECT_EQ(menu.screen(), TitleScreen::menu);
    EXPECT_EQ(keys(menu, "X").action, TitleAction::quit);  // Escape on the menu quits
}

TEST(TitleMenu, EveryItemYieldsItsChoiceWithTheValuesChosenAndTheTextTyped)
{
    struct Case {
        const char* what;
        std::string before;  // keys, then (if nothing is chosen yet) the text typed and the keys after
        std::string typed;
        std::string after;
        TitleAction action;
        std::string field;  // the text the choice carries
    };
    const Case cases[] = {
        {"two players", "E", "", "", TitleAction::twoPlayers, ""},
        {"quit", "UE", "", "", TitleAction::quit, ""},
        {"the computer, hard, the person on the right", "DERDEDE", "", "", TitleAction::againstComputer, ""},
        {"make a room", "DDEE", "Games.example:9", "E", TitleAction::makeRoom, "Games.example:9"},
        {"join a room, the code in capitals", "DDEDE", "srv", "D", TitleAction::joinRoom, "srv"},
        {"play anyone", "DDEDDE", "srv", "S", TitleAction::none, ""},  // Space does not go from a field
        {"play anyone, Return", "DDEDDE", "srv", "E", TitleAction::playAnyone, "srv"},
        {"watch a room", "DDEDDDE", "srv", "D", TitleAction::watchRoom, "srv"},
        {"join a game by its address", "DDEUUE", "192.0.2.7:5000", "DE", TitleAction::joinGame, "192.0.2.7:5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TitleMenu menu{Settings{}};
        menu.setField(TitleItem::portField, "24642");
        TitleChoice choice = keys(menu, c.before);
        if (choice.action == TitleAction::none) {
            type(menu, c.typed);
            choice = keys(menu, c.after);
        }
        if (c.action == TitleAction::joinRoom || c.action == TitleAction::watchRoom) {
            type(menu, "7k3m9qxz");
            choice = keys(menu, "E");
            EXPECT_EQ(choice.room, "7K3M9QXZ");
        }
        EXPECT_EQ(choice.action, c.action);
        if (c.action == TitleAction::joinGame) {
            EXPECT_EQ(choice.address, c.field);
        } else if (!c.field.empty()) {
            EXPECT_EQ(choice.server, c.field);
        }
        if (c.action == TitleAction::againstComputer) {
            EXPECT_EQ(choice.level, ComputerLevel::hard);
            EXPECT_EQ(choice.personPlays, 1);
        }
    }
    // The port the form starts with, or another typed in its place.
    TitleMenu menu{Settings{}};
    menu.setField(TitleItem::portField, "24642");
    keys(menu, "DDEUUUE");
    TitleChoice choice = keys(menu, "E");
    EXPECT_EQ(choice.action, TitleAction::hostGame);
    EXPECT_EQ(choice.port, "24642");
    EXPECT_EQ(menu.screen(), TitleScreen::form);  // after the game, the title shows the screen it left
    keys(menu, "BBBBB");
    type(menu, "5x0 1");  // a port is digits only
    EXPECT_EQ(keys(menu, "E").port, "501");
}

TEST(TitleMenu, AFormWithAnEmptyFieldSaysSoAndPutsTheTypingThere)
{
    TitleMenu menu{Settings{}};
    keys(menu, "DDEDE");  // join a room
    type(menu, "srv");
    const TitleChoice choice = keys(menu, "DE");  // the code left empty, "JOIN THE ROOM"
    EXPECT_EQ(choice.action, TitleAction::none);
    EXPECT_EQ(focusedText(menu), "ROOM CODE: _");
    EXPECT_EQ(menu.shownMessage(), "TYPE THE ROOM'S CODE FIRST.");
    // What a field takes: a code of eight letters and digits, an address without spaces.
    type(menu, "ab-c d123456789");
    EXPECT_EQ(focusedText(menu), "ROOM CODE: ABCD1234_");
    keys(menu, "BB");
    EXPECT_EQ(focusedText(menu), "ROOM CODE: ABCD12_");
    EXPECT_EQ(keys(menu, "E").action, TitleAction::none);  // a code has eight
    EXPECT_EQ(menu.shownMessage(), "A ROOM'S CODE HAS EIGHT LETTERS AND DIGITS.");
    type(menu, "56");
    keys(menu, "U");
    type(menu, " x y");
    EXPECT_EQ(focusedText(menu), "SERVER: srvxy_");
    type(menu, std::string(100, 'a'));
    EXPECT_EQ(keys(menu, "E").server.size(), TitleMenu::longestField);
}

TEST(TitleMenu, AGameChosenTakesAwayTheMessageOfTheGameBefore)
{
    TitleMenu menu{Settings{}};
    keys(menu, "DDEUUE");  // JOIN A GAME BY ITS ADDRESS...
    type(menu, "192.0.2.7");
    // The title screen names a game that failed; the form stays, for another try.
    menu.setMessage("THAT GAME ENDED: NO ANSWER");
    EXPECT_EQ(keys(menu, "E").action, TitleAction::joinGame);
    EXPECT_EQ(menu.screen(), TitleScreen::form);
    EXPECT_EQ(menu.shownMessage(), "");
}

TEST(TitleMenu, ThePointerFocusesTheItemUnderItAndAClickChoosesIt)
{
    TitleMenu menu{Settings{}};
    const std::vector<ShownLine> items = itemLines(menu);
    ASSERT_EQ(items.size(), 7u);
    const ScreenArea panel = menu.panelArea();
    for (size_t i = 0; i < items.size(); ++i) {
        const ScreenArea& a = items[i].area;
        EXPECT_TRUE(a.x >= panel.x && a.y >= panel.y && a.x + a.width <= panel.x + panel.width &&
                    a.y + a.height <= panel.y + panel.height)
            << items[i].text;
        if (i > 0) {
            EXPECT_GE(a.y, items[i - 1].area.y + items[i - 1].area.height);  // rows never overlap
        }
    }
    // Where the pointer was when the window opened moves nothing; a move to another item does.
    pointAt(menu, items[3], false);
    EXPECT_EQ(focusedText(menu), "TWO PLAYERS");
    EXPECT_EQ(pointAt(menu, items[5], false).action, TitleAction::none);
    EXPECT_EQ(focusedText(menu), "SETTINGS...");
    // Nothing under the pointer: the focus stays.
    MenuInput away;
    away.clicked = true;
    away.pointerX = panel.x + panel.width + 10;
    away.pointerY = panel.y;
    EXPECT_EQ(menu.step(away).action, TitleAction::none);
    EXPECT_EQ(menu.screen(), TitleScreen::menu);
    EXPECT_EQ(pointAt(menu, items[1], true).action, TitleAction::none);
    EXPECT_EQ(menu.screen(), TitleScreen::computer);
    // A click on a value changes it; one on the item that plays chooses.
    std::vector<ShownLine> computer = itemLines(menu);
    pointAt(menu, computer[0], true);
    EXPECT_EQ(itemLines(menu)[0].text, "LEVEL: HARD");
    EXPECT_EQ(pointAt(menu, computer[2], true).action, TitleAction::againstComputer);
    // A click on a text field puts the typing there without going.
    keys(menu, "X");
    keys(menu, "DEDE");
    const std::vector<ShownLine> form = itemLines(menu);
    EXPECT_EQ(pointAt(menu, form[1], true).action, TitleAction::none);
    EXPECT_EQ(focusedText(menu), "ROOM CODE: _");
    EXPECT_EQ(pointAt(menu, form[3], true).action, TitleAction::none);  // back
    EXPECT_EQ(menu.screen(), TitleScreen::online);
}

TEST(TitleMenu, TheKeptListScrollsWithTheFocusAndChoosesTheMatchShown)
{
    TitleMenu menu{Settings{}};
    std::vector<KeptMatch> list;
    for (int i = 0; i < 30; ++i)
        list.push_back(keptMatch(i));
    menu.setKeptMatches(list);
    keys(menu, "DDDE");
    ASSERT_EQ(menu.screen(), TitleScreen::kept);
    EXPECT_EQ(itemLines(menu).size(), TitleMenu::keptRowsShown + 1);  // and BACK
    keys(menu, std::string(14, 'D'));
    const std::vector<ShownLine> shown = itemLines(menu);
    ASSERT_EQ(shown.size(), TitleMenu::keptRowsShown + 1);
    EXPECT_EQ(shown.front().index, 3u);
    EXPECT_EQ(shown[TitleMenu::keptRowsShown - 1].role, LineRole::focusedItem);
    const std::string row = shown[TitleMenu::keptRowsShown - 1].text;
    EXPECT_NE(row.find("TWO PLAYERS"), std::string::npos) << row;
    EXPECT_NE(row.find("PLAYER 1 WINS 1-0"), std::string::npos) << row;
    EXPECT_NE(row.find("0:09"), std::string::npos) << row;
    const TitleChoice choice = keys(menu, "E");
    EXPECT_EQ(choice.action, TitleAction::watchKept);
    EXPECT_EQ(choice.keptPath, "/kept/14.rec");
    // Up from the first match reaches BACK, which is always shown.
    keys(menu, std::string(14, 'U'));
    keys(menu, "U");
    EXPECT_EQ(focusedText(menu), "BACK");
}

TEST(TitleMenu, EachSettingChangesAtOnceAndIsToBeSaved)
{
    TitleMenu menu{Settings{}};
    keys(menu, "UUE");  // settings
    EXPECT_FALSE(menu.takeSettingsChange());
    Settings expected;
    keys(menu, "DDE");
    expected.palette = &colourBlindPalette();
    keys(menu, "DR");
    expected.fullScreen = true;
    keys(menu, "DS");  // Space too
    expected.keepMatches = false;
    keys(menu, "DL");
    expected.markers = false;
    keys(menu, "DE");
    expected.resultScreen = false;
    keys(menu, "DE");
    expected.sound = false;
    EXPECT_EQ(menu.settings(), expected);
    EXPECT_TRUE(menu.takeSettingsChange());
    EXPECT_FALSE(menu.takeSettingsChange());
    keys(menu, "UUUUUE");
    expected.palette = &classicPalette();
    EXPECT_EQ(menu.settings(), expected);
}

TEST(TitleMenu, AKeyIsLearntFromItsPressRefusingKeysWithJobsAndTheOtherPlayersKey)
{
    TitleMenu menu{Settings{}};
    keys(menu, "UUE");
    keys(menu, "E");  // the Return that starts the learning is not learnt
    ASSERT_TRUE(menu.learningKey());
    EXPECT_EQ(focusedText(menu), "PLAYER 1'S KEY: PRESS A KEY");
    for (const int refused : {int{keyPause}, int{keyStatusOverlay}, keyFirstFunction, keyFullScreen, int{keyReturn}}) {
        SCOPED_TRACE(refused);
        MenuInput press;
        press.keyDown = refused;
        press.returns = refused == keyReturn ? 1 : 0;
        menu.step(press);
        EXPECT_TRUE(menu.learningKey());
        EXPECT_EQ(menu.settings().firstKey, keyFirstPlayer);
        EXPECT_EQ(menu.shownMessage().rfind("THAT KEY CANNOT BE PLAYER 1'S: ", 0), 0u) << menu.shownMessage();
    }
    EXPECT_NE(menu.shownMessage().find("IT IS PLAYER 2'S"), std::string::npos) << menu.shownMessage();
    EXPECT_FALSE(menu.takeSettingsChange());
    // Escape keeps the key it had.
    keys(menu, "X");
    EXPECT_FALSE(menu.learningKey());
    EXPECT_EQ(menu.screen(), TitleScreen::settings);
    EXPECT_EQ(menu.settings().firstKey, keyFirstPlayer);
    EXPECT_EQ(menu.shownMessage(), "PLAYER 1 KEEPS THE KEY 1.");
    keys(menu, "E");
    MenuInput press;
    press.keyDown = 'a';
    menu.step(press);
    EXPECT_FALSE(menu.learningKey());
    EXPECT_EQ(menu.settings().firstKey, 'a');
    EXPECT_EQ(focusedText(menu), "PLAYER 1'S KEY: A");
    EXPECT_TRUE(menu.takeSettingsChange());
    // Player 2 may not take it now.
    keys(menu, "DE");
    menu.step(press);
    EXPECT_TRUE(menu.learningKey());
    EXPECT_EQ(menu.settings().secondKey, keyReturn);
}

}  // namespace
