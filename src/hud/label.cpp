/*
 * Measures and paints a line of text on a filled panel. The order matters: save what is covered,
 * fill, then write the text over the fill.
 */
#include "hud/label.h"

#include "hud/pixel_font.h"
#include "platform/video.h"

ScreenArea labelArea(int centreX, int top, std::string_view text, int scale)
{
    const int padding = 2 * scale;
    const int width = textWidth(text, scale);
    // At scale 2, text 100 wide centred on 512 gives left 458, width 108 and height 22.
    return ScreenArea{centreX - width / 2 - padding, top - padding, width + 2 * padding,
                      glyphRows * scale + 2 * padding};
}

ScreenArea drawLabel(int centreX, int top, std::string_view text, int scale, uint32_t ink, uint32_t panel,
                     ShownEdits& edits)
{
    const ScreenArea area = labelArea(centreX, top, text, scale);
    edits.save(area);
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            putPixel(screen, x, y, panel);
    drawText(centreX - textWidth(text, scale) / 2, top, text, scale, ink);
    return area;
}
