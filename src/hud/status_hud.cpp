#include "hud/status_hud.h"

#include "core/geometry.h"
#include "hud/head_markers.h"
#include "hud/label.h"
#include "hud/pixel_font.h"
#include "hud/status_overlay.h"
#include "platform/video.h"
#include "platform/wrapped_platform.h"

Platform StatusHud::platform()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        return static_cast<StatusHud*>(self)->readInput(game);
    };
    platform.flip = [](void* self) { static_cast<StatusHud*>(self)->flip(); };
    return platform;
}

FrameInput StatusHud::readInput(const GameState& watched)
{
    // Noted first: a platform inside may show the picture again while it reads (the pause).
    watchedGame = &watched;
    const FrameInput input = inner.readInput(inner.context, watched);
    if (toggle != nullptr && toggle())
        shown = !shown;
    return input;
}

void StatusHud::flip()
{
    if (watchedGame != nullptr) {
        sessionScore.note(*watchedGame);
        // While watching, the score is the one of the frame shown, whatever jumps led there.
        const SessionScore& score = scoreShown != nullptr ? *scoreShown : sessionScore;
        // The palette first: on the winner screen it recolours the whole screen, which goes back last.
        showPalette(*palette, *watchedGame, edits);
        if (markers)
            drawHeadMarkers(*watchedGame, *palette, edits);
        if (results)
            drawResultScreen(*watchedGame, score, *palette, resultWords, resultTiming, edits);
        if (shown) {
            edits.save(statusOverlayArea);
            drawStatusOverlay(*watchedGame, score, *palette);
        }
    }
    drawNotice();
    inner.flip(inner.context);
    edits.restore();
}

void StatusHud::drawNotice()
{
    const uint32_t ink = mapColour(255, 255, 255);
    const uint32_t panel = mapColour(0, 0, 0);
    if (!corner.empty()) {
        constexpr int cornerScale = 2;
        constexpr int margin = 12;
        drawLabel(screenWidth - margin - textWidth(corner, cornerScale) / 2, margin, corner, cornerScale, ink, panel,
                  edits);
    }
    int top = screenCentreY - 60;
    for (size_t line = 0; line < notice.size(); ++line) {
        const int scale = line == 0 ? 6 : 2;
        drawLabel(screenCentreX, top, notice[line], scale, ink, panel, edits);
        top += line == 0 ? 70 : 26;
    }
}
