#pragma once
// The title screen drawn over the shown picture with the game's own 5x7
// capitals: a panel with the menu's lines, the focused item on a bar of its
// own. Everything it covers is saved in the shown edits first, so the game
// playing behind it is put back untouched after the flip.
#include "hud/shown_edits.h"
#include "title/title_menu.h"

void drawTitleMenu(const TitleMenu& menu, ShownEdits& edits);
