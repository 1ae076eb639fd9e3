#pragma once
// Key scripts: which keys are held, and when the window is closed, frame by frame.
// A recording is a key script that the game writes as it is played: its first
// line marks it, and two comment lines give the run's seed and its last frame.
#include "core/frame_input.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// From `frame` on, these keys are held ('1', 'R' for Return, 'E' for Escape); a
// close request ('Q') belongs to that frame only.
struct KeyEntry {
    int32_t frame = 0;
    FrameInput keys;
};

struct KeyScript {
    std::vector<KeyEntry> entries;  // frames strictly rising
    bool isRecording = false;       // the first line is recordingMarker
    std::optional<uint32_t> seed;   // a recording's "# seed N"
    // A recording's "# frames N": the frame the run ended with; none when the run was killed.
    std::optional<int32_t> lastFrame;

    // The entry in force at a frame (held keys carry on to the next entry), or null before the first.
    const KeyEntry* entryAt(int32_t frame) const;
};

constexpr std::string_view recordingMarker = "# ringmote recording";
// Bytes a line may hold before its newline; a longer one is refused, so that a
// stream without newlines cannot fill the memory.
constexpr size_t longestScriptLine = 4096;
// What some editors put before the first line of a UTF-8 file.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The lines a recording is made of, without their newlines.
std::string keyEntryLine(const KeyEntry& entry);  // "100 1RQ", "130 -"
std::string seedLine(uint32_t seed);              // "# seed 1734254400"
std::string lastFrameLine(int32_t frame);         // "# frames 2960"

// Takes a script one line at a time; memory grows with the entries, not with the bytes.
class KeyScriptParser {
public:
    // Numbers the lines from firstLineNumber on, in 64 bits.
    explicit KeyScriptParser(KeyScript& target, uint64_t firstLineNumber = 1);

    // The next line, without its newline; `ended` is false for a last line that
    // had none, which a recording refuses as cut. On failure returns false and
    // sets error to "LINE: what is wrong".
    bool addLine(std::string_view line, std::string& error, bool ended = true);
    // The next line ran past longestScriptLine bytes: sets error to "LINE: line too long".
    void refuseLongLine(std::string& error) const;

private:
    bool checkLineEnds(std::string_view line, bool ended, std::string& why) const;
    bool takeLine(std::string_view line, std::string& why);
    bool takeRecordingComment(std::string_view line, std::string& why);

    KeyScript& script;
    uint64_t lineNumber;  // of the next line
    bool firstLine = true;
    std::vector<std::string_view> fields;
};

// Each of these parses a whole script into `script`. On failure they return false and set error:
// the text of a script; error "LINE: what is wrong".
bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error);
// A stream, read line by line; error "LINE: what is wrong", or "cannot read: REASON".
bool readKeyScript(std::FILE* in, KeyScript& script, std::string& error);
// A file; error "PATH:LINE: what is wrong", or "cannot read key script 'PATH': REASON".
bool loadKeyScript(const std::string& path, KeyScript& script, std::string& error);
