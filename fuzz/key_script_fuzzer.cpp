// Any bytes as a key script: accepted as a list of strictly rising frames from
// 1 to 2147483647 (with a recording's seed and last frame in their places), or
// refused with "LINE: what is wrong" on one printable line. Read from a stream,
// line by line, the same bytes must give the same result.
#include "one_line_message.h"
#include "replay/key_script.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

bool sameScripts(const KeyScript& a, const KeyScript& b)
{
    if (a.entries.size() != b.entries.size() || a.isRecording != b.isRecording || a.seed != b.seed ||
        a.lastFrame != b.lastFrame)
        return false;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        if (keyEntryLine(a.entries[i]) != keyEntryLine(b.entries[i]))
            return false;
    }
    return true;
}

// The stream reader against the text parser.
void compareWithStream(const std::string& text, bool parsed, const KeyScript& script, const std::string& error)
{
    if (text.empty())
        return;  // fmemopen wants at least one byte
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (in == nullptr)
        fuzzFailure("fmemopen failed");
    KeyScript streamed;
    std::string streamError;
    const bool read = readKeyScript(in, streamed, streamError);
    std::fclose(in);
    if (read != parsed || streamError != (parsed ? std::string() : error) || (read && !sameScripts(script, streamed)))
        fuzzFailure("readKeyScript and parseKeyScript disagree");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    KeyScript script;
    std::string error;
    const bool parsed = parseKeyScript(text, script, error);
    compareWithStream(text, parsed, script, error);
    if (!parsed) {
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
    std::string firstLine = text.substr(0, text.find('\n'));
    if (!firstLine.empty() && firstLine.back() == '\r')
        firstLine.pop_back();
    if (script.isRecording != (firstLine == recordingMarker))
        fuzzFailure("parseKeyScript: a recording is not one whose first line is the mark");
    if ((script.seed || script.lastFrame) && !script.isRecording)
        fuzzFailure("parseKeyScript: a seed or a last frame from a script that is not a recording");
    if (script.lastFrame && (*script.lastFrame < 1 || (!script.entries.empty() && *script.lastFrame < previous)))
        fuzzFailure("parseKeyScript: the last frame lies before the last entry");
    return 0;
}
