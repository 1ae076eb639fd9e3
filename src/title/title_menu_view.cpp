// What the title screen's menu shows, and where: each screen's items and their
// words, the lines of text, and the rows they take on the screen.
#include "core/geometry.h"
#include "hud/label.h"
#include "hud/pixel_font.h"
#include "settings/key_names.h"
#include "title/menu_words.h"
#include "title/title_menu.h"

#include <algorithm>

namespace {

// The panel: narrow for menus of large items, wide for the kept list and the rules.
constexpr int narrowWidth = 760;
constexpr int wideWidth = 960;
constexpr int margin = 16;
constexpr int headingTop = 104;
constexpr int contentTop = 196;
constexpr int textScale = 2;
constexpr int lineHeight = 22;  // a line of text at textScale
constexpr int gap = 11;

// Scale 2 gives 22, the same as lineHeight, and scale 3 gives 33, so a list at scale 2 keeps the
// spacing of the text above it.
int rowHeight(int scale)
{
    return 11 * scale;
}

// How many characters fit on a row of the panel at this scale.
size_t columnsAt(int scale, int width)
{
    // The added scale lets the last character do without one scaled pixel of its advance, since
    // nothing follows it. At scale 3 on the narrow panel, 760 - 32 + 3 = 731 pixels are divided by
    // the advance, and a part of a character is dropped.
    return static_cast<size_t>((width - 2 * margin + scale) / glyphAdvance(scale));
}

// The text broken at spaces into lines that fit a row of the panel.
std::vector<std::string> wrapped(std::string_view text, int width)
{
    return wrapText(text, textScale, width - 2 * margin);
}

std::string padded(std::string text, size_t width)
{
    // The larger of the two widths is taken so that resize() only ever adds spaces. A text longer
    // than its column is kept whole and pushes the columns after it to the right.
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

std::string yesNo(bool on)
{
    return on ? "YES" : "NO";
}

const char* levelName(ComputerLevel level)
{
    return level == ComputerLevel::easy ? "EASY" : level == ComputerLevel::normal ? "NORMAL" : "HARD";
}

}  // namespace

// The list is built anew at each call, and focus is a position in it, so the order here is both
// the order on screen and the order of the focus. The index of a ref matters for kept matches
// only; the rest carry 0.
std::vector<TitleMenu::ItemRef> TitleMenu::items() const
{
    const auto plain = [](std::initializer_list<TitleItem> list) {
        std::vector<ItemRef> refs;
        for (const TitleItem item : list)
            refs.push_back(ItemRef{item, 0});
        return refs;
    };
    using I = TitleItem;
    switch (shownScreen) {
        case TitleScreen::menu:
            return plain({I::twoPlayers, I::computer, I::online, I::kept, I::rules, I::settings, I::quit});
        case TitleScreen::computer:
            return plain({I::level, I::side, I::playComputer, I::back});
        case TitleScreen::online:
            return plain({I::makeRoom, I::joinRoom, I::playAnyone, I::watchRoom, I::hostGame, I::joinGame, I::back});
        case TitleScreen::form: {
            std::vector<ItemRef> refs;
            // The fields come first, so position 0 on a form is always a text field. For joinRoom
            // the list is serverField, roomField, go, back, at positions 0 to 3.
            for (const TitleItem field : formFields())
                refs.push_back(ItemRef{field, 0});
            refs.push_back(ItemRef{I::go, 0});
            refs.push_back(ItemRef{I::back, 0});
            return refs;
        }
        case TitleScreen::kept: {
            std::vector<ItemRef> refs;
            // Each kept match is listed, also those scrolled out of view, so focus counts through
            // the whole list and BACK sits at position kept.size(). shownLines() leaves out the
            // rows that are not in view.
            for (size_t i = 0; i < kept.size(); ++i)
                refs.push_back(ItemRef{I::keptMatch, i});
            refs.push_back(ItemRef{I::back, 0});
            return refs;
        }
        case TitleScreen::rules:
            return plain({I::back});
        case TitleScreen::settings:
            return plain({I::firstKey, I::secondKey, I::palette, I::fullScreen, I::keepMatches, I::markers,
                          I::resultScreen, I::sound, I::back});
    }
    return {};
}

std::vector<TitleItem> TitleMenu::formFields() const
{
    switch (form) {
        case TitleItem::joinRoom:
        case TitleItem::watchRoom:
            return {TitleItem::serverField, TitleItem::roomField};
        case TitleItem::hostGame:
            return {TitleItem::portField};
        case TitleItem::joinGame:
            return {TitleItem::addressField};
        // Any other value, makeRoom and playAnyone among them, asks for the server alone. A new
        // kind of form that needs more than that must get its own case.
        default:
            return {TitleItem::serverField};
    }
}

std::string TitleMenu::itemText(const ItemRef& ref) const
{
    // learning is the player (0 or 1) whose new key is awaited, and negative when none is. While
    // it is set, that player's row shows the prompt in place of the key still chosen.
    const auto keyText = [this](int player) {
        if (learning == player)
            return std::string("PRESS A KEY");
        return shownKeyName(player == 0 ? chosen.firstKey : chosen.secondKey);
    };
    // The focus is compared by item alone, which is enough because a form lists each field once.
    // focus must be a valid position in items().
    const auto fieldLine = [this, &ref](const char* label, const std::string& text) {
        const std::string start = std::string(label) + ": ";
        const bool focused = items()[focus].item == ref.item;
        // The end of a long text, where the typing is.
        const size_t fits = columnsAt(itemScale(), narrowWidth) - start.size() - 1;
        // The room is what the row holds less the label and one place for the cursor: if 40
        // characters fit, "SERVER: " takes 8 and the cursor 1, so a text of 35 loses its first 4
        // and shows 31. The cursor's place is kept free without the focus too, so the text does
        // not shift when the focus comes or goes. The narrow width is right because itemScale() is
        // 3 on a form.
        const std::string shown = text.size() > fits ? text.substr(text.size() - fits) : text;
        return start + shown + (focused ? "_" : "");
    };
    switch (ref.item) {
        case TitleItem::twoPlayers:
            return "TWO PLAYERS";
        case TitleItem::computer:
            return "AGAINST THE COMPUTER...";
        case TitleItem::online:
            return "PLAY ONLINE...";
        case TitleItem::kept:
            return "WATCH A KEPT MATCH...";
        case TitleItem::rules:
            return "HOW TO PLAY...";
        case TitleItem::settings:
            return "SETTINGS...";
        case TitleItem::quit:
            return "QUIT";
        case TitleItem::level:
            return std::string("LEVEL: ") + levelName(level);
        case TitleItem::side:
            return personPlays == 0 ? "YOU PLAY: PLAYER 1, ON THE LEFT" : "YOU PLAY: PLAYER 2, ON THE RIGHT";
        case TitleItem::playComputer:
            return "PLAY AGAINST THE COMPUTER";
        case TitleItem::makeRoom:
            return "MAKE A ROOM ON A SERVER...";
        case TitleItem::joinRoom:
            return "JOIN A ROOM BY ITS CODE...";
        case TitleItem::playAnyone:
            return "PLAY ANYONE ON A SERVER...";
        case TitleItem::watchRoom:
            return "WATCH A ROOM'S MATCH...";
        case TitleItem::hostGame:
            return "HOST A GAME HERE...";
        case TitleItem::joinGame:
            return "JOIN A GAME BY ITS ADDRESS...";
        case TitleItem::serverField:
            return fieldLine("SERVER", server);
        case TitleItem::roomField:
            return fieldLine("ROOM CODE", room);
        case TitleItem::portField:
            return fieldLine("PORT", port);
        case TitleItem::addressField:
            return fieldLine("ADDRESS", address);
        case TitleItem::go:
            return formWordsOf(form).go;
        case TitleItem::keptMatch: {
            // ref.index must be a position in kept, as items() makes it.
            const KeptMatch& match = kept[ref.index];
            // The widths 16, modeWidth and resultWidth and the two spaces between columns must
            // match the column headings in textLines(), or the headings no longer stand over their
            // columns.
            return match.when.substr(0, 16) + "  " + padded(describeMode(match.mode), modeWidth) + "  " +
                   padded(describeResult(match), resultWidth) + "  " + describeLength(match.frames);
        }
        case TitleItem::firstKey:
            return "PLAYER 1'S KEY: " + keyText(0);
        case TitleItem::secondKey:
            return "PLAYER 2'S KEY: " + keyText(1);
        case TitleItem::palette:
            // The palette pointer must be set: it is read here and for the players' colours in the
            // rules.
            return "COLOURS: " + capitals(chosen.palette->name);
        case TitleItem::fullScreen:
            return "FULLSCREEN: " + yesNo(chosen.fullScreen);
        case TitleItem::keepMatches:
            return "KEEP EVERY MATCH: " + yesNo(chosen.keepMatches);
        case TitleItem::markers:
            return "HEAD MARKERS: " + yesNo(chosen.markers);
        case TitleItem::resultScreen:
            return "RESULT SCREEN: " + yesNo(chosen.resultScreen);
        case TitleItem::sound:
            return "SOUND: " + yesNo(chosen.sound);
        case TitleItem::back:
            return "BACK";
    }
    return "";
}

std::string TitleMenu::heading() const
{
    switch (shownScreen) {
        case TitleScreen::menu:
            return "RINGMOTE";
        case TitleScreen::computer:
            return "AGAINST THE COMPUTER";
        case TitleScreen::online:
            return "PLAY ONLINE";
        case TitleScreen::form:
            return formWordsOf(form).heading;
        case TitleScreen::kept:
            return "KEPT MATCHES";
        case TitleScreen::rules:
            return "HOW TO PLAY";
        case TitleScreen::settings:
            return "SETTINGS";
    }
    return "";
}

std::vector<std::string> TitleMenu::textLines() const
{
    // This must be the same choice of width as in shownLines(), or the text would be broken for a
    // panel of another width than the one it is drawn on.
    const int width = itemScale() == textScale ? wideWidth : narrowWidth;
    std::vector<std::string> lines;
    const auto add = [&](const std::string& paragraph) {
        for (std::string& line : wrapped(paragraph, width))
            lines.push_back(std::move(line));
    };
    switch (shownScreen) {
        case TitleScreen::menu:
            add("A GAME FOR TWO PLAYERS, ONE KEY EACH");
            break;
        case TitleScreen::computer:
            add("LEFT AND RIGHT CHANGE THE LEVEL AND THE SIDE.");
            break;
        case TitleScreen::online:
            add("PLAY SOMEONE ON ANOTHER MACHINE: THROUGH A SERVER OF ROOMS (NAME OR NAME:PORT), OR STRAIGHT TO "
                "A GAME THAT HOSTS.");
            break;
        case TitleScreen::form:
            add(formWordsOf(form).about);
            break;
        case TitleScreen::kept:
            if (kept.empty()) {
                add("NO MATCH HAS BEEN KEPT YET: EVERY MATCH PLAYED HERE IS KEPT, THE NEWEST " +
                    std::to_string(keptMatchLimit) + ".");
                // The line above says that every match is kept, which does not hold while the
                // setting is off, so this one is added to explain an empty list.
                if (!chosen.keepMatches)
                    add("KEEPING MATCHES IS OFF IN THE SETTINGS.");
            } else {
                // The scroll counts from 0 and the words from 1. If ten rows are shown, 12 matches
                // scrolled by 5 give min(12, 15) = 12 and so "6 TO 12 OF 12".
                const size_t last = std::min(kept.size(), keptScroll + keptRowsShown);
                add(std::to_string(keptScroll + 1) + " TO " + std::to_string(last) + " OF " +
                    std::to_string(kept.size()) + ", THE NEWEST FIRST.");
                // This goes into the list directly, not through add(), because wrapping breaks a
                // text at spaces and the padding of the columns has to stay as it is.
                lines.push_back(padded("DATE", 16) + "  " + padded("MODE", modeWidth) + "  " +
                                padded("WINNER", resultWidth) + "  LENGTH");
            }
            break;
        case TitleScreen::rules: {
            // The keys and colours are read from the settings at each call, so the rules name the
            // ones chosen now.
            const std::string first = shownKeyName(chosen.firstKey);
            const std::string second = shownKeyName(chosen.secondKey);
            const std::string firstColour(chosen.palette->players[0].colourName);
            const std::string secondColour(chosen.palette->players[1].colourName);
            add("EACH PLAYER HAS ONE KEY: PLAYER 1 (" + firstColour + ", ON THE LEFT) PLAYS WITH " + first +
                ", PLAYER 2 (" + secondColour + ", ON THE RIGHT) WITH " + second + ".");
            add("HOLD YOUR KEY AND YOUR HEAD IS PULLED TOWARDS YOUR FOLLOWERS WHILE THE SWARM DRIFTS; LET GO AND "
                "THE SWARM CLOSES IN ON YOUR HEAD WHILE THE HEAD ROAMS.");
            // The numbers in these rules are plain words, tied to no constant: if the game's
            // values change, the text has to be changed by hand.
            add("A FOLLOWER THAT TOUCHES THE OTHER HEAD DEALS 2 DAMAGE AND MENDS 2 OF YOURS. AT 20 DAMAGE, OR "
                "WITH NO FOLLOWER LEFT, A PLAYER IS OUT; THE LAST ONE IN WINS THE MATCH.");
            add("WHITE PICKUPS BECOME FOLLOWERS, PINK ONES MEND DAMAGE. LEAD WITH 31 FOLLOWERS OR MORE AND YOU "
                "ARE CHARGED: YOU TAKE NO MORE DAMAGE.");
            // The empty line takes a full lineHeight on screen and sets the control keys apart
            // from the rules.
            lines.emplace_back();
            add("P PAUSES AND PLAYS ON. H SHOWS THE STATUS. M TURNS THE SOUND OFF AND ON.");
            add("F11 FULLSCREEN. ESCAPE ENDS THE GAME AND COMES BACK HERE.");
            break;
        }
        case TitleScreen::settings:
            add("EVERY CHANGE IS SAVED AT ONCE. LEFT AND RIGHT CHANGE A VALUE.");
            break;
    }
    return lines;
}

std::string TitleMenu::hint() const
{
    // Waiting for a key comes first because it overrides what the keys do on the focused item.
    // Player 0 is named as 1.
    if (learning >= 0)
        return "PRESS THE KEY FOR PLAYER " + std::to_string(learning + 1) + "; ESCAPE KEEPS THE ONE IT HAS";
    if (isTextField(items()[focus].item))
        return "TYPE, THEN RETURN TO GO. UP AND DOWN MOVE, ESCAPE GOES BACK";
    return shownScreen == TitleScreen::menu ? "ARROWS AND RETURN, OR THE MOUSE, CHOOSE. ESCAPE QUITS"
                                            : "ARROWS AND RETURN, OR THE MOUSE, CHOOSE. ESCAPE GOES BACK";
}

int TitleMenu::itemScale() const
{
    // The 2 here has to equal textScale: textLines() and shownLines() compare the two to choose
    // the wide panel, and shownLines() also to read paragraphs from the left.
    return shownScreen == TitleScreen::kept || shownScreen == TitleScreen::rules ? 2 : 3;
}

// Lines are laid out from the top down, with top as the y of the next row. The heading has a fixed
// place and does not move top. panelArea() relies on the heading coming first and the hint last.
std::vector<ShownLine> TitleMenu::shownLines() const
{
    const int scale = itemScale();
    const int width = scale == textScale ? wideWidth : narrowWidth;
    const int left = screenCentreX - width / 2;
    std::vector<ShownLine> lines;
    const bool menu = shownScreen == TitleScreen::menu;
    const int headingScale = menu ? 10 : 5;
    lines.push_back(ShownLine{LineRole::heading, heading(),
                              ScreenArea{left, headingTop, width, (glyphRows + 2) * headingScale}, headingScale, true});
    int top = contentTop;
    const auto addText = [&](LineRole role, const std::string& text) {
        // Paragraphs of the wide screens read from the left; the rest is centred.
        const bool centred = role != LineRole::text || scale != textScale;
        lines.push_back(ShownLine{role, text, ScreenArea{left, top, width, lineHeight}, textScale, centred});
        top += lineHeight;
    };
    for (const std::string& text : textLines())
        addText(LineRole::text, text);
    top += gap;
    const std::vector<ItemRef> all = items();
    // i is the position in the whole list, not among the rows drawn, so it can be compared with
    // focus and keptScroll directly.
    for (size_t i = 0; i < all.size(); ++i) {
        const bool keptRow = all[i].item == TitleItem::keptMatch;
        // A row out of view is skipped before top moves, so it leaves no hole. With a scroll of 5
        // and ten rows shown, positions 5 to 14 are drawn; BACK is no kept row and is always
        // drawn.
        if (keptRow && (i < keptScroll || i >= keptScroll + keptRowsShown))
            continue;
        // Kept rows are not centred, so that their columns stand under the headings. The item and
        // its index go along with the line to tell which item the row stands for.
        lines.push_back(ShownLine{i == focus ? LineRole::focusedItem : LineRole::item, itemText(all[i]),
                                  ScreenArea{left, top, width, rowHeight(scale)}, scale, !keptRow, all[i].item,
                                  all[i].index});
        top += rowHeight(scale);
    }
    top += gap;
    for (const std::string& text : wrapped(message, width))
        addText(LineRole::message, text);
    top += gap;
    // The hint is added whatever the screen and is not wrapped, so each hint has to fit on one row
    // of the narrow panel.
    addText(LineRole::hint, hint());
    return lines;
}

ScreenArea TitleMenu::panelArea() const
{
    // The whole layout is worked out again, so the panel follows the number of lines. There are
    // always at least two, the heading and the hint, so front() and back() exist.
    const std::vector<ShownLine> lines = shownLines();
    const ScreenArea& first = lines.front().area;
    const ScreenArea& last = lines.back().area;
    // All lines share one x and width, so the heading gives the panel's sides: 760 wide becomes
    // 792. With the heading at y 104 and a hint of height 22 at y 500, the panel starts at 88 and
    // is 522 - 104 + 32 = 450 high.
    return ScreenArea{first.x - margin, first.y - margin, first.width + 2 * margin,
                      last.y + last.height - first.y + 2 * margin};
}
