#include "replay/script_input.h"

#include "core/keys.h"

const uint8_t* ScriptInput::keyState(int32_t frame)
{
    holdKeys(script.entryAt(frame), keys);
    return keys;
}

int ScriptInput::pollEvent(int32_t frame)
{
    const KeyEntry* entry = script.entryAt(frame);
    const bool quitDue = entry != nullptr && entry->frame == frame && entry->closeRequest;
    if (quitDue && quitDeliveredFor != frame) {
        quitDeliveredFor = frame;
        return quitEvent;
    }
    return noEvent;
}
