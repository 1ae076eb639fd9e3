#pragma once
// A line of text on a panel of its own, drawn over the shown picture: the
// result screen, the title screen and notices such as "PAUSED".
#include "hud/shown_edits.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The panel around a line of text at this scale, centred on centreX, its text's top at `top`.
ScreenArea labelArea(int centreX, int top, std::string_view text, int scale);

// Saves what the panel covers, fills it and draws the text on it; returns the panel.
ScreenArea drawLabel(int centreX, int top, std::string_view text, int scale, uint32_t ink, uint32_t panel,
                     ShownEdits& edits);

// The text cut at its spaces into lines that each fit `width` screen pixels at this scale;
// a word too long for a line stands on its own (and is cut by the screen's edge).
std::vector<std::string> wrapText(std::string_view text, int scale, int width);
