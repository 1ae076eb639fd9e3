/*
 * Holds an entry's keys until the next entry, but passes its close request on once.
 */
#include "replay/script_input.h"

FrameInput ScriptInput::inputAt(int32_t frame) const
{
    const KeyEntry* entry = script.entryAt(frame);
    if (entry == nullptr)
        return FrameInput{};
    FrameInput input = entry->keys;
    input.closeRequested = entry->frame == frame && entry->keys.closeRequested;
    return input;
}
