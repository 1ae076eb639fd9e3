/*
 * Paints the menu from back to front, the panel first and then each line's bar and text, in the
 * areas that the menu itself works out.
 */
#include "title/title_drawing.h"

#include "hud/pixel_font.h"
#include "platform/video.h"

namespace {

constexpr int textMargin = 16;  // from a row's left edge to its text, when not centred

}  // namespace

void drawTitleMenu(const TitleMenu& menu, ShownEdits& edits)
{
    const ScreenArea panel = menu.panelArea();
    // This has to precede the first fill, or the panel's own pixels would be kept as the picture
    // to put back.
    edits.save(panel);
    const int border = 2;
    fillArea(panel, mapColour(110, 110, 110));
    fillArea(ScreenArea{panel.x + border, panel.y + border, panel.width - 2 * border, panel.height - 2 * border},
         mapColour(0, 0, 0));
    for (const ShownLine& line : menu.shownLines()) {
        const uint32_t ink = line.role == LineRole::heading       ? mapColour(255, 255, 255)
                             : line.role == LineRole::focusedItem ? mapColour(0, 0, 0)
                             : line.role == LineRole::item        ? mapColour(220, 220, 220)
                             : line.role == LineRole::message     ? mapColour(255, 200, 60)
                             : line.role == LineRole::hint        ? mapColour(140, 140, 140)
                                                                  : mapColour(190, 190, 190);
        // The focused ink is black like the panel, so the bar goes in before the text.
        if (line.role == LineRole::focusedItem)
            fillArea(line.area, mapColour(255, 255, 255));
        const int width = textWidth(line.text, line.scale);
        // A text 100 pixels wide in a row of 300 at x = 50 starts at 150 when centred, else at 66.
        const int x = line.centred ? line.area.x + (line.area.width - width) / 2 : line.area.x + textMargin;
        const int y = line.area.y + (line.area.height - glyphRows * line.scale) / 2;
        drawText(x, y, line.text, line.scale, ink);
    }
}
