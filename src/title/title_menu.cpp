// What the title screen's menu does with a frame's input: the focus, the
// screens opened and left, the values changed, the text typed, the key learnt.
#include "title/title_menu.h"

#include "hud/pixel_font.h"
#include "online/room_code.h"
#include "settings/key_names.h"
#include "title/menu_words.h"

#include <algorithm>

void TitleMenu::setKeptMatches(std::vector<KeptMatch> matches)
{
    // Both column widths are measured over the whole list, not just the rows in view, so the
    // columns stay put while it scrolls.
    kept = std::move(matches);
    modeWidth = resultWidth = 0;
    for (const KeptMatch& match : kept) {
        modeWidth = std::max(modeWidth, describeMode(match.mode).size());
        resultWidth = std::max(resultWidth, describeResult(match).size());
    }
    // A new list may be shorter than the one on show. Focus may stand at most one place past the
    // last match, and the scroll stops where the last rows fill the view: 15 matches with 12 rows
    // allow at most 3.
    if (shownScreen == TitleScreen::kept) {
        focus = std::min(focus, kept.size());
        keptScroll = std::min(keptScroll, kept.size() > keptRowsShown ? kept.size() - keptRowsShown : 0);
    }
}

void TitleMenu::setField(TitleItem field, std::string text)
{
    // An item that is not a text field has no string, and the call then changes nothing.
    if (std::string* value = fieldText(field))
        *value = std::move(text);
}

void TitleMenu::keepSound(bool on)
{
    // An unchanged value must not raise the flag, or the settings would be reported as changed for
    // nothing.
    if (chosen.sound == on)
        return;
    chosen.sound = on;
    settingsChanged = true;
}

bool TitleMenu::takeSettingsChange()
{
    // Asking clears the flag, so each change is reported once and the caller has to act on the
    // answer.
    const bool changed = settingsChanged;
    settingsChanged = false;
    return changed;
}

// Handles a frame's events in a fixed order: the pointer, the focus, values, typing, choosing,
// then Escape. While a key is being learnt, learnKey gets the whole frame instead, so arrows and
// Return can be tried as keys without moving the menu.
TitleChoice TitleMenu::step(const MenuInput& input)
{
    TitleChoice choice;
    if (learning >= 0) {
        learnKey(input);
        return choice;
    }
    // Where the pointer happened to be when the window opened moves nothing; a move, or a click, does.
    const bool pointerMovedOn =
        input.pointerMoved && pointerKnown && (input.pointerX != pointerX || input.pointerY != pointerY);
    // Recorded only after the comparison above, so the first move reported sets the starting place
    // without shifting the focus.
    if (input.pointerMoved || input.clicked) {
        pointerKnown = true;
        pointerX = input.pointerX;
        pointerY = input.pointerY;
    }
    if (pointerMovedOn || input.clicked) {
        for (const ShownLine& line : shownLines()) {
            const ScreenArea& area = line.area;
            // The right and bottom edges lie outside, so where two rows touch, a pixel belongs to
            // just one of them.
            const bool under = input.pointerX >= area.x && input.pointerX < area.x + area.width &&
                               input.pointerY >= area.y && input.pointerY < area.y + area.height;
            if (!under || (line.role != LineRole::item && line.role != LineRole::focusedItem))
                continue;
            const std::vector<ItemRef> all = items();
            // The index is compared too, because all kept matches share one item value.
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i].item == line.item && all[i].index == line.index)
                    focus = i;
            if (input.clicked)
                activate(items()[focus], true, choice);
            if (choice.action != TitleAction::none)
                return choice;
            // activate may have opened another screen, and the lines looped over here are still
            // those of the old one.
            break;
        }
    }
    for (int i = 0; i < input.up; ++i)
        moveFocus(-1);
    for (int i = 0; i < input.down; ++i)
        moveFocus(1);
    // Read after the focus has moved, so Down and typing in the same frame reach the newly focused
    // field.
    const TitleItem focused = items()[focus].item;
    for (int i = 0; i < input.left; ++i)
        change(focused, -1);
    for (int i = 0; i < input.right; ++i)
        change(focused, 1);
    if (isTextField(focused))
        edit(focused, input);
    const int chooses = input.returns + (isTextField(focused) ? 0 : input.spaces);
    // The items are asked for anew each time, since one press may open a screen whose first item
    // the next press then activates. A choice made or a key to learn ends the loop.
    for (int i = 0; i < chooses && choice.action == TitleAction::none && learning < 0; ++i)
        activate(items()[focus], false, choice);
    // Several Escapes in one frame go back a single screen, and a choice already made outranks
    // them.
    if (input.escapes > 0 && choice.action == TitleAction::none)
        goBack(choice);
    return choice;
}

// Resets what belonged to the screen being left, a half-finished key learning included. A caller
// that wants another item focused must set that afterwards, as goBack does.
void TitleMenu::open(TitleScreen next)
{
    shownScreen = next;
    focus = 0;
    keptScroll = 0;
    learning = -1;
    message.clear();
}

// Opens the parent screen, then looks for the item that led away from it. Escape from the JOIN A
// ROOM form focuses joinRoom on the online screen; a second Escape focuses online in the menu, as
// opening a form leaves menuOpener alone.
void TitleMenu::goBack(TitleChoice& choice)
{
    const std::vector<ItemRef> shown = [&] {
        switch (shownScreen) {
            case TitleScreen::menu:
                choice = chose(TitleAction::quit);
                return std::vector<ItemRef>{};
            case TitleScreen::form:
                open(TitleScreen::online);
                return items();
            default:
                open(TitleScreen::menu);
                return items();
        }
    }();
    // Back to the item that opened the screen left.
    const TitleItem opener = shownScreen == TitleScreen::online ? form : menuOpener;
    // After a quit the list is empty, so the focus stays where it was.
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].item == opener)
            focus = i;
}

void TitleMenu::moveFocus(int step)
{
    const size_t count = items().size();
    // Wraps at both ends and needs at least one item. Adding count first keeps the unsigned value
    // from dropping below zero: up from 0 of 4 gives (0 + 4 - 1) % 4 = 3.
    focus = step > 0 ? (focus + 1) % count : (focus + count - 1) % count;
    if (shownScreen == TitleScreen::kept && focus < kept.size()) {
        // Scrolls just far enough to show the focus: moving to match 12 with scroll 0 gives 12 + 1
        // - 12 = 1, so matches 1 to 12 show.
        if (focus < keptScroll)
            keptScroll = focus;
        else if (focus >= keptScroll + keptRowsShown)
            keptScroll = focus + 1 - keptRowsShown;
    }
}

void TitleMenu::activate(const ItemRef& ref, bool byPointer, TitleChoice& choice)
{
    const auto openFromMenu = [this](TitleItem item, TitleScreen next) {
        menuOpener = item;
        open(next);
    };
    switch (ref.item) {
        case TitleItem::twoPlayers:
            choice = chose(TitleAction::twoPlayers);
            return;
        case TitleItem::computer:
            return openFromMenu(ref.item, TitleScreen::computer);
        case TitleItem::online:
            return openFromMenu(ref.item, TitleScreen::online);
        case TitleItem::kept:
            return openFromMenu(ref.item, TitleScreen::kept);
        case TitleItem::rules:
            return openFromMenu(ref.item, TitleScreen::rules);
        case TitleItem::settings:
            return openFromMenu(ref.item, TitleScreen::settings);
        case TitleItem::quit:
            choice = chose(TitleAction::quit);
            return;
        case TitleItem::playComputer:
            choice = chose(TitleAction::againstComputer);
            return;
        case TitleItem::makeRoom:
        case TitleItem::joinRoom:
        case TitleItem::playAnyone:
        case TitleItem::watchRoom:
        case TitleItem::hostGame:
        case TitleItem::joinGame:
            // Remembered for two later uses: go looks up the form's action by it, and goBack finds
            // the item to focus.
            form = ref.item;
            open(TitleScreen::form);
            return;
        case TitleItem::serverField:
        case TitleItem::roomField:
        case TitleItem::portField:
        case TitleItem::addressField:
            // A click puts the typing there; Return goes.
            if (!byPointer)
                go(choice);
            return;
        case TitleItem::go:
            go(choice);
            return;
        case TitleItem::keptMatch:
            choice = chose(TitleAction::watchKept);
            // Set after chose, which builds a whole new choice and would wipe the path.
            choice.keptPath = kept[ref.index].path;
            return;
        case TitleItem::firstKey:
        case TitleItem::secondKey:
            // Learning begins with the next frame's input, so the Return that chose this item is
            // not itself taken as the key.
            learning = ref.item == TitleItem::firstKey ? 0 : 1;
            message.clear();
            return;
        case TitleItem::back:
            goBack(choice);
            return;
        default:
            change(ref.item, 1);
            return;
    }
}

// Steps a value either way; for those with two states the direction makes no difference. The level
// and the side return early because they go into the choice rather than the settings, so there is
// nothing to save.
void TitleMenu::change(TitleItem item, int step)
{
    constexpr ComputerLevel levels[] = {ComputerLevel::easy, ComputerLevel::normal, ComputerLevel::hard};
    switch (item) {
        case TitleItem::level:
            // Adding 3 avoids a negative remainder: one step back from place 0 gives (0 + 3 - 1) %
            // 3 = 2, the last level.
            level = levels[(static_cast<int>(level) + 3 + step) % 3];
            return;
        case TitleItem::side:
            personPlays = 1 - personPlays;
            return;
        case TitleItem::palette:
            // Palettes are told apart by address, so the setting must point at one of these two
            // objects; any other pointer switches to the classic one.
            chosen.palette = chosen.palette == &classicPalette() ? &colourBlindPalette() : &classicPalette();
            break;
        case TitleItem::fullScreen:
            chosen.fullScreen = !chosen.fullScreen;
            break;
        case TitleItem::keepMatches:
            chosen.keepMatches = !chosen.keepMatches;
            break;
        case TitleItem::markers:
            chosen.markers = !chosen.markers;
            break;
        case TitleItem::resultScreen:
            chosen.resultScreen = !chosen.resultScreen;
            break;
        case TitleItem::sound:
            chosen.sound = !chosen.sound;
            break;
        default:
            return;  // not an item with a value
    }
    settingsChanged = true;
}

std::string* TitleMenu::fieldText(TitleItem field)
{
    switch (field) {
        case TitleItem::serverField:
            return &server;
        case TitleItem::roomField:
            return &room;
        case TitleItem::portField:
            return &port;
        case TitleItem::addressField:
            return &address;
        default:
            return nullptr;
    }
}

void TitleMenu::edit(TitleItem field, const MenuInput& input)
{
    // Only for items that isTextField accepts, as others give a null pointer here. Erasing comes
    // before typing, whatever order the keys were pressed in within the frame.
    std::string& text = *fieldText(field);
    for (int i = 0; i < input.erases && !text.empty(); ++i)
        text.pop_back();
    // Five digits are enough for the highest port, 65535.
    const size_t longest = field == TitleItem::portField ? 5 : field == TitleItem::roomField ? 8 : longestField;
    for (char c : input.typed) {
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Addresses and codes hold no spaces; a port is digits only.
        const bool fits = field == TitleItem::portField   ? digit
                          : field == TitleItem::roomField ? digit || letter
                                                          : c > ' ' && c < 0x7f;
        if (field == TitleItem::roomField && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        // Characters that do not fit are dropped one by one, so "ab-1" typed into an empty room
        // field leaves "AB1".
        if (fits && text.size() < longest)
            text += c;
    }
}

// Checks the fields in the order of the items and stops at the first that is empty or a room code
// of the wrong length. It then focuses that field and leaves the action at none, which keeps the
// form open.
void TitleMenu::go(TitleChoice& choice)
{
    const std::vector<ItemRef> all = items();
    for (size_t i = 0; i < all.size(); ++i) {
        if (!isTextField(all[i].item))
            continue;
        const std::string& text = *fieldText(all[i].item);
        const bool shortCode = all[i].item == TitleItem::roomField && text.size() != roomCodeLength;
        if (!text.empty() && !shortCode)
            continue;
        focus = i;
        message = all[i].item == TitleItem::serverField    ? "TYPE THE SERVER'S NAME OR ADDRESS FIRST."
                  : all[i].item == TitleItem::portField    ? "TYPE THE PORT FIRST."
                  : all[i].item == TitleItem::addressField ? "TYPE THE ADDRESS FIRST."
                  : text.empty()                           ? "TYPE THE ROOM'S CODE FIRST."
                                                           : "A ROOM'S CODE HAS EIGHT LETTERS AND DIGITS.";
        return;
    }
    choice = chose(formWordsOf(form).action);
}

void TitleMenu::learnKey(const MenuInput& input)
{
    const int player = learning;
    const std::string who = "PLAYER " + std::to_string(player + 1);
    // Tested before the key itself, so Escape always cancels and can never be learnt.
    if (input.escapes > 0 || input.clicked) {
        learning = -1;
        message = who + " KEEPS THE KEY " + shownKeyName(player == 0 ? chosen.firstKey : chosen.secondKey) + ".";
        return;
    }
    const int key = input.keyDown;
    if (key == 0)
        return;
    std::string why = whyKeyCannotPlay(key);
    const int other = player == 0 ? chosen.secondKey : chosen.firstKey;
    // 2 - player is the other player's number as shown: index 0 gives 2, index 1 gives 1. A
    // player's own present key is accepted again.
    if (why.empty() && key == other)
        why = "IT IS PLAYER " + std::to_string(2 - player) + "'S";
    if (!why.empty()) {
        // learning stays set, so the next press is tried in turn.
        message = "THAT KEY CANNOT BE " + who + "'S: " + capitals(why) + ". PRESS ANOTHER.";
        return;
    }
    (player == 0 ? chosen.firstKey : chosen.secondKey) = key;
    settingsChanged = true;
    learning = -1;
    message = who + "'S KEY IS NOW " + shownKeyName(key) + ".";
}

// Copies every value whatever the action, so a caller has to read those that its action uses. Only
// keptPath is left empty, for activate to fill in.
TitleChoice TitleMenu::chose(TitleAction action)
{
    // What the message said was of the game before (a failure); the game chosen now is another.
    message.clear();
    TitleChoice choice;
    choice.action = action;
    choice.level = level;
    choice.personPlays = personPlays;
    choice.server = server;
    choice.room = room;
    choice.port = port;
    choice.address = address;
    return choice;
}
