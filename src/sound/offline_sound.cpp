/*
 * Passes a frame's cues to the mixer, rendering nothing yet.
 */
#include "sound/offline_sound.h"

void OfflineSound::startCues(const GameState& game, int32_t frame)
{
    for (const SoundCue& cue : cues.look(game, frame))
        mixer.start(cue);
}
