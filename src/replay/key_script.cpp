/*
 * Turns the text of a key script into a KeyScript, and formats the lines that a recording is
 * written with. The three entry points differ in where the bytes come from, but all feed a
 * KeyScriptParser one line at a time. For a line, the parser first checks its ending, then drops a
 * trailing CR and sorts it into marker, blank, comment or entry. State carries over between lines:
 * once the first line has marked a recording, its comments are checked too, and a '# frames' line
 * closes the script to further content.
 */
#include "replay/key_script.h"

#include "io/decimal.h"
#include "io/line_reader.h"
#include "io/quote.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits a line into fields separated by spaces or tabs.
void splitFields(std::string_view line, std::vector<std::string_view>& fields)
{
    // The views stored here point into the caller's line, so they are good only while that line's
    // bytes are. Runs of blanks count as one separator: "100 \t 1R" gives "100" and "1R".
    fields.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        // Trailing blanks leave start at the end of the line, and no empty field is stored for
        // them. Callers may therefore read the first character of a field without a length check.
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
}

std::string quotedView(std::string_view text)
{
    return quoted(std::string(text));
}

// A frame number from 1 to 2147483647, in decimal digits.
bool parseFrame(std::string_view text, int32_t& frame, std::string& why)
{
    // Parsed in 64 bits with the int32_t maximum as the limit, so the cast at the end cannot lose
    // anything. Zero passes that limit and needs its own test.
    uint64_t value = 0;
    switch (parseDecimal(text, std::numeric_limits<int32_t>::max(), value)) {
        case Decimal::notANumber:
            why = "frame number " + quotedView(text) + " is not a whole decimal number";
            return false;
        case Decimal::tooLarge:
            why = "frame number " + quotedView(text) + " is above 2147483647";
            return false;
        case Decimal::ok:
            break;
    }
    if (value == 0) {
        why = "frame number must be 1 or more";
        return false;
    }
    frame = static_cast<int32_t>(value);
    return true;
}

// Sets a flag in entry for each letter of text, in whichever order they come: "R1" means the same
// as "1R". It never clears a flag, so entry must come in with its keys unset. On failure the flags
// set so far remain.
bool parseKeys(std::string_view text, KeyEntry& entry, std::string& why)
{
    // Only a lone dash means no keys; in "1-" the dash is refused as an unknown key.
    if (text == "-")
        return true;
    for (const char c : text) {
        bool* flag = nullptr;
        switch (c) {
            case '1':
                flag = &entry.keys.firstPlayer;
                break;
            case 'R':
                flag = &entry.keys.secondPlayer;
                break;
            case 'E':
                flag = &entry.keys.escape;
                break;
            case 'Q':
                flag = &entry.keys.closeRequested;
                break;
            default:
                why = "unknown key " + quoted(std::string(1, c)) + " (keys are 1, R, E, Q, or - for none)";
                return false;
        }
        // A flag that is already set can only come from an earlier letter of this same field, as
        // in "11".
        if (*flag) {
            why = std::string("key '") + c + "' given twice";
            return false;
        }
        *flag = true;
    }
    return true;
}

// The word a comment line starts with: "seed" for "#  seed 5".
std::string_view commentWord(std::string_view line)
{
    // The caller has seen that the first field begins with '#', so the search finds one. Blanks
    // before the '#' are skipped along with it.
    size_t start = line.find('#') + 1;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    return line.substr(start, end - start);
}

// "# WORD N" exactly, N a decimal number from `least` to `most`.
bool parseRecordingNumber(std::string_view line, std::string_view word, uint64_t least, uint64_t most, uint64_t& value)
{
    // For the word "seed" the prefix is "# seed ", so "# seed 5" leaves "5" to parse. "#  seed 5"
    // has the same comment word but fails here, which lets the caller report it instead of passing
    // it over as a free comment.
    const std::string prefix = "# " + std::string(word) + " ";
    if (line.substr(0, prefix.size()) != prefix)
        return false;
    return parseDecimal(line.substr(prefix.size()), most, value) == Decimal::ok && value >= least;
}

// Added to a malformed header line's message when its blanks are what is wrong.
std::string spacingHint(std::string_view line)
{
    if (line.find('\t') != std::string_view::npos)
        return ", with single spaces and no tabs";
    return "";
}

// A bad line and a failed read are kept apart because the callers word their messages differently.
enum class Outcome { ok, badLine, unreadable };

// error: "LINE: what is wrong" for a bad line, the system's reason for a failed read.
Outcome readLines(std::FILE* in, KeyScript& script, std::string& error)
{
    // Building the parser empties script. Entries taken before a bad line stay in it, so script is
    // complete only when the outcome is ok.
    KeyScriptParser parser(script);
    LineReader reader(in, longestScriptLine);
    for (;;) {
        switch (reader.next()) {
            case LineReader::Status::line:
                if (!parser.addLine(reader.line(), error, reader.lineEnded()))
                    return Outcome::badLine;
                break;
            case LineReader::Status::end:
                return Outcome::ok;
            case LineReader::Status::tooLong:
                parser.refuseLongLine(error);
                return Outcome::badLine;
            case LineReader::Status::failed:
                // errno is read at once, before another library call can change it.
                error = std::strerror(errno);
                return Outcome::unreadable;
        }
    }
}

}  // namespace

const KeyEntry* KeyScript::entryAt(int32_t frame) const
{
    // Finds the first entry past the frame and steps back one, which needs entries sorted by
    // frame. With entries at 10 and 20, frame 15 gives the one at 10, frame 20 the one at 20, and
    // frame 5 gives null. The pointer goes stale when entries changes.
    const auto after = std::upper_bound(entries.begin(), entries.end(), frame,
                                        [](int32_t f, const KeyEntry& e) { return f < e.frame; });
    return after == entries.begin() ? nullptr : &*(after - 1);
}

std::string keyEntryLine(const KeyEntry& entry)
{
    std::string keys;
    if (entry.keys.firstPlayer)
        keys += '1';
    if (entry.keys.secondPlayer)
        keys += 'R';
    if (entry.keys.escape)
        keys += 'E';
    if (entry.keys.closeRequested)
        keys += 'Q';
    // The dash keeps a second field on the line when no key is held; without it the parser would
    // refuse the entry.
    return std::to_string(entry.frame) + " " + (keys.empty() ? "-" : keys);
}

std::string seedLine(uint32_t seed)
{
    // The spacing must match what parseRecordingNumber accepts, and likewise in lastFrameLine.
    return "# seed " + std::to_string(seed);
}

std::string lastFrameLine(int32_t frame)
{
    return "# frames " + std::to_string(frame);
}

KeyScriptParser::KeyScriptParser(KeyScript& target, uint64_t firstLineNumber)
    : script(target), lineNumber(firstLineNumber)
{
    // Whatever the target held before is lost. The parser keeps a reference to it, so the target
    // must outlive the parser.
    script = KeyScript{};
}

bool KeyScriptParser::addLine(std::string_view line, std::string& error, bool ended)
{
    std::string why;
    // Runs while a final CR is still in the line, since it has to tell the CR of a CR LF pair from
    // a stray one.
    bool ok = checkLineEnds(line, ended, why);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // A line with a bad ending is not interpreted, so it cannot change the script.
    ok = ok && takeLine(line, why);
    if (!ok)
        error = std::to_string(lineNumber) + ": " + why;
    // Counted after the message is built, so that the error names this line. Blank lines and
    // comments count too, and a blank first line uses up the marker's only place.
    ++lineNumber;
    firstLine = false;
    return ok;
}

void KeyScriptParser::refuseLongLine(std::string& error) const
{
    error = std::to_string(lineNumber) + ": line too long";
}

// What a text editor or a full disk can do to a file's lines, named as such rather
// than read as some other entry.
bool KeyScriptParser::checkLineEnds(std::string_view line, bool ended, std::string& why) const
{
    if (firstLine && line.substr(0, byteOrderMark.size()) == byteOrderMark) {
        why = "the file begins with a UTF-8 byte-order mark: save it without one";
        return false;
    }
    // One CR at the very end is allowed: "100 1\r" passes, while "100 1\r200 R" is refused.
    const std::string_view body = !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
    if (body.find('\r') != std::string_view::npos) {
        why = "a carriage return inside the line: lines must end in a newline (LF or CR LF), not a bare CR";
        return false;
    }
    // A recording is written a whole line at a time: a last line without its newline was cut off.
    if (!ended && (script.isRecording || (firstLine && body == recordingMarker))) {
        why = "the line is cut short (no newline at its end): the recording was cut off while it was written";
        return false;
    }
    return true;
}

bool KeyScriptParser::takeLine(std::string_view line, std::string& why)
{
    if (line == recordingMarker) {
        if (firstLine) {
            script.isRecording = true;
            return true;
        }
        why = "'" + std::string(recordingMarker) + "' belongs on the first line only";
        return false;
    }
    splitFields(line, fields);
    if (fields.empty())
        return true;
    // A marker with wrong spacing would otherwise pass as an ordinary comment, and the recording
    // would be read without its stricter rules.
    if (firstLine && fields.size() == 3 && fields[0] == "#" && fields[1] == "ringmote" && fields[2] == "recording") {
        why = "'" + std::string(recordingMarker) + "' must be written exactly, with single spaces and no tabs";
        return false;
    }
    // In a plain key script every other comment is ignored, even one such as "# seed x".
    if (fields[0][0] == '#')
        return !script.isRecording || takeRecordingComment(line, why);
    // Blank lines have already returned, so they may still follow the '# frames' line.
    if (script.lastFrame) {
        why = "nothing may follow the '# frames' line";
        return false;
    }

    // From here why doubles as the failure flag: parseFrame and parseKeys fill it when they return
    // false, and the last branch fills it when both succeed but the frame is not above the
    // previous one. A repeated frame is refused as well, which keeps the strict order that entryAt
    // searches by.
    KeyEntry entry;
    if (fields.size() < 2)
        why = "expected a frame number and keys";
    else if (fields.size() > 2)
        why = "unexpected " + quotedView(fields[2]) + " after the keys";
    else if (parseFrame(fields[0], entry.frame, why) && parseKeys(fields[1], entry, why) && !script.entries.empty() &&
             entry.frame <= script.entries.back().frame)
        why = "frame " + std::to_string(entry.frame) + " does not rise above frame " +
              std::to_string(script.entries.back().frame);
    if (!why.empty())
        return false;
    script.entries.push_back(entry);
    return true;
}

// In a recording, "# seed N" and "# frames N" must be exact and in their places;
// other comments are free.
bool KeyScriptParser::takeRecordingComment(std::string_view line, std::string& why)
{
    const std::string_view word = commentWord(line);
    if (script.lastFrame) {
        why = word == "frames" ? "repeated '# frames' line" : "nothing may follow the '# frames' line";
        return false;
    }
    uint64_t value = 0;
    if (word == "seed") {
        // The seed is optional rather than a plain number because 0 is a valid seed and must still
        // count as given.
        if (script.seed) {
            why = "repeated '# seed' line";
        } else if (!script.entries.empty()) {
            why = "the '# seed' line must come before the first entry";
        } else if (!parseRecordingNumber(line, word, 0, std::numeric_limits<uint32_t>::max(), value)) {
            why = "malformed " + quotedView(line) + ": expected '# seed N', N from 0 to 4294967295" + spacingHint(line);
        } else {
            script.seed = static_cast<uint32_t>(value);
            return true;
        }
        return false;
    }
    if (word == "frames") {
        if (!parseRecordingNumber(line, word, 1, std::numeric_limits<int32_t>::max(), value)) {
            why =
                "malformed " + quotedView(line) + ": expected '# frames N', N from 1 to 2147483647" + spacingHint(line);
        } else if (!script.entries.empty() && value < static_cast<uint64_t>(script.entries.back().frame)) {
            why = "'# frames " + std::to_string(value) + "' ends the run before its last entry, frame " +
                  std::to_string(script.entries.back().frame);
        } else {
            script.lastFrame = static_cast<int32_t>(value);
            return true;
        }
        return false;
    }
    return true;
}

bool parseKeyScript(const std::string& text, KeyScript& script, std::string& error)
{
    KeyScriptParser parser(script);
    size_t lineStart = 0;
    // A final newline does not start another, empty line, and an empty text succeeds with no
    // entries.
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        if (lineEnd - lineStart > longestScriptLine) {
            parser.refuseLongLine(error);
            return false;
        }
        // Without a newline lineEnd equals the text's size, so the last line is passed as not
        // ended.
        if (!parser.addLine(std::string_view(text).substr(lineStart, lineEnd - lineStart), error,
                            lineEnd < text.size()))
            return false;
        lineStart = lineEnd + 1;
    }
    return true;
}

bool readKeyScript(std::FILE* in, KeyScript& script, std::string& error)
{
    // Reads from the stream's current position and leaves closing it to the caller.
    const Outcome outcome = readLines(in, script, error);
    if (outcome == Outcome::unreadable)
        error = "cannot read: " + error;
    return outcome == Outcome::ok;
}

bool loadKeyScript(const std::string& path, KeyScript& script, std::string& error)
{
    // Binary mode keeps CR bytes as they are on every platform, so the line-end checks see them.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        error = "cannot read key script " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    // A directory opens, but fails on the first read.
    const Outcome outcome = readLines(in, script, why);
    std::fclose(in);
    // why already starts with the line number, so joining it with a colon gives PATH:LINE: and the
    // reason.
    if (outcome == Outcome::badLine)
        error = escaped(path) + ":" + why;
    else if (outcome == Outcome::unreadable)
        error = "cannot read key script " + quoted(path) + ": " + why;
    return outcome == Outcome::ok;
}
