// Any bytes as a key script: accepted as a list of strictly rising frames from
// 1 to 2147483647, or refused with "LINE: what is wrong" on one printable line.
#include "one_line_message.h"
#include "replay/key_script.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    KeyScript script;
    std::string error;
    if (!parseKeyScript(text, script, error)) {
        requireOneLineMessage(error, "parseKeyScript");
        // The line number must point into the text.
        const size_t colon = error.find(": ");
        if (colon == std::string::npos || colon == 0 || colon > 10)
            fuzzFailure("parseKeyScript: the message does not start with a line number");
        const std::string number = error.substr(0, colon);
        if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            fuzzFailure("parseKeyScript: the message does not start with a line number");
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        const unsigned long line = std::stoul(number);
        if (line < 1 || line > lines)
            fuzzFailure("parseKeyScript: the line number lies outside the text");
        return 0;
    }
    int32_t previous = 0;
    for (const KeyEntry& entry : script.entries) {
        if (entry.frame <= previous)
            fuzzFailure("parseKeyScript: accepted frames that do not rise from 1");
        previous = entry.frame;
        if (script.entryAt(entry.frame) != &entry)
            fuzzFailure("parseKeyScript: an entry is not in force at its own frame");
    }
    if (!script.entries.empty() && script.entryAt(script.entries.front().frame - 1) != nullptr)
        fuzzFailure("parseKeyScript: an entry is in force before the first frame");
    return 0;
}
