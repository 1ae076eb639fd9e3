#pragma once
// A key script as the game reads it, frame by frame: the key state array and
// the close requests. The replay tool and the game's --play share it.
#include "replay/held_keys.h"
#include "replay/key_script.h"

#include <cstdint>

class ScriptInput {
public:
    explicit ScriptInput(const KeyScript& keyScript) : script(keyScript) {}

    // The key state of a frame: the keys of the entry in force.
    const uint8_t* keyState(int32_t frame);
    // A close request once in a frame whose entry has 'Q', then noEvent.
    int pollEvent(int32_t frame);

private:
    const KeyScript& script;
    int32_t quitDeliveredFor = 0;  // the frame whose close request has been handed out
    uint8_t keys[keyStateSize] = {};
};
