#pragma once
// Key scripts: which keys are held, and when the window is closed, frame by frame.
#include <cstdint>
#include <string>
#include <vector>

struct KeyEntry {
    int32_t frame = 0;
    bool firstPlayer = false;   // '1'
    bool secondPlayer = false;  // 'R', Return
    bool escape = false;        // 'E'
    bool closeRequest = false;  // 'Q', this frame only
};

struct KeyScript {
    std::vector<KeyEntry> entries;  // frames strictly rising

    // The entry in force at a frame (held keys carry on to the next entry), or null before the first.
    const KeyEntry* entryAt(int32_t frame) const;
};

// Parses a script's text; on failure returns false and sets error to
// "LINE: what is wrong" (the caller puts the file name in front).
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);
