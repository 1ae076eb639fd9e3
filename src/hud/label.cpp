/*
 * Lays out and draws text on a filled panel, and breaks long text into lines. The panel and the
 * text are both centred from the same measured width, so they stay aligned at any scale.
 */
#include "hud/label.h"

#include "hud/pixel_font.h"

ScreenArea labelArea(int centreX, int top, std::string_view text, int scale)
{
    const int padding = 2 * scale;
    const int width = textWidth(text, scale);
    // Six characters at scale 2 measure 70 pixels; with padding 4 the panel is 78 by 22.
    return ScreenArea{centreX - width / 2 - padding, top - padding, width + 2 * padding,
                      glyphRows * scale + 2 * padding};
}

ScreenArea drawLabel(int centreX, int top, std::string_view text, int scale, uint32_t ink, uint32_t panel,
                     ShownEdits& edits)
{
    const ScreenArea area = labelArea(centreX, top, text, scale);
    // Must come before the fill, or the copy would hold the panel instead of the picture.
    edits.save(area);
    fillArea(area, panel);
    drawText(centreX - textWidth(text, scale) / 2, top, text, scale, ink);
    return area;
}

std::vector<std::string> wrapText(std::string_view text, int scale, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        const size_t space = text.find(' ', start);
        const std::string_view word = text.substr(start, space == std::string_view::npos ? space : space - start);
        start = space == std::string_view::npos ? text.size() : space + 1;
        // Leading, trailing and repeated spaces give empty words, which are dropped.
        if (word.empty())
            continue;
        const std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        // An empty line takes its word unmeasured, so an overlong word never produces a blank line
        // before it.
        if (!line.empty() && textWidth(longer, scale) > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
