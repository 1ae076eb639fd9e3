#pragma once
// A key script as the game reads it, frame by frame. The replay tool and the
// game's --play share it.
#include "core/frame_input.h"
#include "replay/key_script.h"

#include <cstdint>

class ScriptInput {
public:
    explicit ScriptInput(const KeyScript& keyScript) : script(keyScript) {}

    // The keys of the entry in force at the frame, and a close request if the
    // entry is the frame's own and has 'Q'.
    FrameInput inputAt(int32_t frame) const;

private:
    const KeyScript& script;
};
