/*
 * Pairs each frame's input with its outcome: readInput remembers what the wrapped platform
 * returned, and afterFlip hands it to the kept file with the state the frame left. The hooks cast
 * their context back to this recorder, so it must outlive the returned Platform.
 */
#include "kept/kept_recorder.h"

#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"

Platform KeptRecorder::platform()
{
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState& game) {
        return static_cast<KeptRecorder*>(self)->readInput(game);
    };
    platform.afterFlip = [](void* self, const GameState& game) {
        return static_cast<KeptRecorder*>(self)->afterFlip(game);
    };
    return platform;
}

FrameInput KeptRecorder::readInput(const GameState& game)
{
    thisFrame = inner.readInput(inner.context, game);
    return thisFrame;
}

bool KeptRecorder::afterFlip(const GameState& game)
{
    file.addFrame(frameCounter, thisFrame, game.state, game.winnerIndex);
    thisFrame = FrameInput{};
    // Keeping never ends the game.
    return innerAfterFlip(inner, game);
}
