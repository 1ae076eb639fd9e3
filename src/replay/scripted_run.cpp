/*
 * Drives a run from scripted input and passes each flipped frame to the sinks in the order they
 * were added. Sinks are added and opened before play and finished after it. The platform's
 * callbacks point back at this object, so it must stay in place while they are in use.
 */
#include "replay/scripted_run.h"

#include "core/frame_counter.h"
#include "platform/wrapped_platform.h"

void ScriptedRun::addSink(const FrameSink& sink)
{
    if (sinkCount < sinkLimit)
        sinks[sinkCount++] = sink;
}

bool ScriptedRun::openSinks(std::string& error)
{
    for (size_t i = 0; i < sinkCount; ++i) {
        if (!sinks[i].open(sinks[i].context, error))
            return false;
    }
    return true;
}

bool ScriptedRun::finishSinks(std::string& error)
{
    for (size_t i = 0; i < sinkCount; ++i) {
        if (!sinks[i].finish(sinks[i].context, error))
            return false;
    }
    return true;
}

Platform ScriptedRun::platform(const Platform& base)
{
    inner = base;
    Platform platform = passThrough(this);
    platform.readInput = [](void* self, const GameState&) {
        return static_cast<ScriptedRun*>(self)->input.inputAt(frameCounter);
    };
    platform.afterFlip = [](void* self, const GameState& game) {
        return static_cast<ScriptedRun*>(self)->afterFlip(game);
    };
    return platform;
}

bool ScriptedRun::afterFlip(const GameState& game)
{
    ++played;
    // Worked out before the sinks run, so they are told which frame is last. With 3 frames asked
    // for, the third flip makes it true.
    const bool last =
        played >= frames || game.state == MatchState::Exit || (untilWinner && game.state == MatchState::Winner);
    for (size_t i = 0; i < sinkCount; ++i) {
        if (!sinks[i].frameShown(sinks[i].context, game, played, last))
            return false;
    }
    return innerAfterFlip(inner, game) && !last;
}
