/*
 * Keeps the online forms' wording and actions in one constant table, found by the item that opens
 * the form, and tells which menu items take typing.
 */
#include "title/menu_words.h"

namespace {

constexpr FormWords formWords[] = {
    {TitleItem::makeRoom, TitleAction::makeRoom, "MAKE A ROOM",
     "THE SERVER OF ROOMS GIVES THE ROOM A CODE OF EIGHT LETTERS; WHOEVER JOINS THE ROOM WITH IT PLAYS YOU.",
     "MAKE THE ROOM"},
    {TitleItem::joinRoom, TitleAction::joinRoom, "JOIN A ROOM",
     "THE CODE OF EIGHT LETTERS AND DIGITS THAT THE ROOM'S MAKER WAS GIVEN.", "JOIN THE ROOM"},
    {TitleItem::playAnyone, TitleAction::playAnyone, "PLAY ANYONE",
     "PLAY WHOEVER ELSE ASKS THE SERVER OF ROOMS FOR ANYONE NEXT.", "PLAY ANYONE"},
    {TitleItem::watchRoom, TitleAction::watchRoom, "WATCH A ROOM",
     "WATCH THE MATCH OF A ROOM FROM ITS START, A LITTLE BEHIND THE PLAYERS.", "WATCH THE MATCH"},
    {TitleItem::hostGame, TitleAction::hostGame, "HOST A GAME",
     "WAIT ON THIS PORT FOR A PLAYER WHO JOINS THIS MACHINE'S ADDRESS; YOU PLAY PLAYER 1.", "WAIT FOR A PLAYER"},
    {TitleItem::joinGame, TitleAction::joinGame, "JOIN A GAME",
     "THE ADDRESS OF THE MACHINE THAT HOSTS THE GAME, AS HOST OR HOST:PORT; YOU PLAY PLAYER 2.", "JOIN THE GAME"},
};

}  // namespace

const FormWords& formWordsOf(TitleItem form)
{
    for (const FormWords& words : formWords)
        if (words.form == form)
            return words;
    // An item without a row gets the first, MAKE A ROOM, so a new form needs a row of its own or
    // it would act as that one.
    return formWords[0];
}

bool isTextField(TitleItem item)
{
    // Each item accepted here needs a string in TitleMenu::fieldText too, since edit and go
    // dereference its result on the strength of this test.
    return item == TitleItem::serverField || item == TitleItem::roomField || item == TitleItem::portField ||
           item == TitleItem::addressField;
}
