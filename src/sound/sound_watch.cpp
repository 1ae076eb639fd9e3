#include "sound/sound_watch.h"

#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"

Platform SoundWatch::platform()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        return static_cast<SoundWatch*>(self)->readInput(game);
    };
    platform.flip = [](void* self) { static_cast<SoundWatch*>(self)->flip(); };
    return platform;
}

FrameInput SoundWatch::readInput(const GameState& game)
{
    watchedGame = &game;
    // A platform inside may show the last frame again while it reads (the pause): not this frame's flip.
    reading = true;
    const FrameInput input = inner.readInput(inner.context, game);
    reading = false;
    if (muteToggle != nullptr && muteToggle())
        output.setMuted(!output.muted());
    // Opened only once the sound is wanted: a player who never hears it is never told of a missing card.
    if (opens && !output.muted())
        output.open();
    return input;
}

void SoundWatch::flip()
{
    inner.flip(inner.context);
    if (watchedGame == nullptr || reading || frameCounter == lastTold)
        return;
    lastTold = frameCounter;
    output.tell(frameCounter, cues.look(*watchedGame, frameCounter));
}
