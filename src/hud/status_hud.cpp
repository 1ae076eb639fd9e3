#include "hud/status_hud.h"

#include "hud/status_overlay.h"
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
    const FrameInput input = inner.readInput(inner.context, watched);
    watchedGame = &watched;
    if (toggle != nullptr && toggle())
        shown = !shown;
    return input;
}

void StatusHud::flip()
{
    if (watchedGame != nullptr)
        sessionScore.note(*watchedGame);
    if (!shown || watchedGame == nullptr) {
        inner.flip(inner.context);
        return;
    }
    covered.save(statusOverlayArea);
    drawStatusOverlay(*watchedGame, scoreShown != nullptr ? *scoreShown : sessionScore);
    inner.flip(inner.context);
    covered.restore();
}
