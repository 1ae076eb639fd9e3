#include "replay/key_script.h"

#include "replay/quote.h"

#include <algorithm>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits a line into fields separated by spaces or tabs.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// A frame number from 1 to 2147483647, in decimal digits.
bool parseFrame(const std::string& text, int32_t& frame, std::string& why)
{
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            why = "frame number " + quoted(text) + " is not a whole decimal number";
            return false;
        }
        value = value * 10 + (c - '0');
        if (value > 2147483647) {
            why = "frame number " + quoted(text) + " is above 2147483647";
            return false;
        }
    }
    if (value == 0) {
        why = "frame number must be 1 or more";
        return false;
    }
    frame = static_cast<int32_t>(value);
    return true;
}

bool parseKeys(const std::string& text, KeyEntry& entry, std::string& why)
{
    if (text == "-")
        return true;
    for (const char c : text) {
        bool* flag = nullptr;
        switch (c) {
            case '1':
                flag = &entry.firstPlayer;
                break;
            case 'R':
                flag = &entry.secondPlayer;
                break;
            case 'E':
                flag = &entry.escape;
                break;
            case 'Q':
                flag = &entry.closeRequest;
                break;
            default:
                why = "unknown key " + quoted(std::string(1, c)) + " (keys are 1, R, E, Q, or - for none)";
                return false;
        }
        if (*flag) {
            why = std::string("key '") + c + "' given twice";
            return false;
        }
        *flag = true;
    }
    return true;
}

}  // namespace

const KeyEntry* KeyScript::entryAt(int32_t frame) const
{
    const auto after = std::upper_bound(entries.begin(), entries.end(), frame,
                                        [](int32_t f, const KeyEntry& e) { return f < e.frame; });
    return after == entries.begin() ? nullptr : &*(after - 1);
}

bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error)
{
    script.entries.clear();
    size_t lineStart = 0;
    for (int lineNumber = 1; lineStart < text.size(); ++lineNumber) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.empty() || fields[0][0] == '#')
            continue;
        std::string why;
        KeyEntry entry;
        if (fields.size() < 2)
            why = "expected a frame number and keys";
        else if (fields.size() > 2)
            why = "unexpected " + quoted(fields[2]) + " after the keys";
        else if (parseFrame(fields[0], entry.frame, why) && parseKeys(fields[1], entry, why) &&
                 !script.entries.empty() && entry.frame <= script.entries.back().frame)
            why = "frame " + std::to_string(entry.frame) + " does not rise above frame " +
                  std::to_string(script.entries.back().frame);
        if (!why.empty()) {
            error = std::to_string(lineNumber) + ": " + why;
            return false;
        }
        script.entries.push_back(entry);
    }
    return true;
}
