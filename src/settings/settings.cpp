/*
 * Turns the text of a settings file into a Settings and back. The parser cuts the text into lines,
 * finds each name's place in a table, and hands the value to takeField, which stores it or says
 * why not. All of this works on a copy that replaces the caller's settings only after the last
 * line and the check of both keys have passed. The first failure ends the parse.
 */
#include "settings/settings.h"

#include "io/quote.h"
#include "settings/key_names.h"

#include <array>

namespace {

// The longest line a settings file may have; the file is a few short lines.
constexpr size_t longestLine = 200;

// Each value is also an index into fieldNames and into the parser's `seen`, so the names below
// must keep this order; `count` stays last, as it sizes both.
enum class Field { firstKey, secondKey, palette, fullScreen, keepMatches, markers, resultScreen, sound, count };

constexpr std::array<std::string_view, static_cast<size_t>(Field::count)> fieldNames = {
    "first-key", "second-key", "palette", "fullscreen", "keep-matches", "markers", "result-screen", "sound",
};

// Returns a view into the same text, so it must not outlive it. Text of nothing but spaces and
// tabs comes back empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Exact and in lower case: "Yes" or an empty value is refused, and `flag` then keeps its value.
bool takeYesNo(std::string_view value, bool& flag)
{
    if (value != "yes" && value != "no")
        return false;
    flag = value == "yes";
    return true;
}

// One "name = value" into `settings`; false with why set.
bool takeField(Field field, std::string_view value, Settings& settings, std::string& why)
{
    const std::string shown = quoted(std::string(value));
    switch (field) {
        case Field::firstKey:
        case Field::secondKey: {
            const int code = keyCodeOf(value);
            if (code == 0) {
                why = "no key a player may choose is called " + shown;
                return false;
            }
            (field == Field::firstKey ? settings.firstKey : settings.secondKey) = code;
            return true;
        }
        case Field::palette:
            // An unknown name leaves a null palette behind, which is why parseSettings passes its
            // working copy and drops it on failure.
            settings.palette = findPalette(value);
            if (settings.palette != nullptr)
                return true;
            why = "the palette is one of " + paletteNames() + ", not " + shown;
            return false;
        case Field::fullScreen:
        case Field::keepMatches:
        case Field::markers:
        case Field::resultScreen:
        case Field::sound: {
            // The last arm needs no test, as the labels above leave only sound. A new flag needs
            // both a label and an arm here, or its value would land in sound.
            bool& flag = field == Field::fullScreen     ? settings.fullScreen
                         : field == Field::keepMatches  ? settings.keepMatches
                         : field == Field::markers      ? settings.markers
                         : field == Field::resultScreen ? settings.resultScreen
                                                        : settings.sound;
            if (takeYesNo(value, flag))
                return true;
            why = std::string(fieldNames[static_cast<size_t>(field)]) + " is yes or no, not " + shown;
            return false;
        }
        // Not a setting: the parser turns away an index equal to `count` as an unknown name before
        // it calls this.
        case Field::count:
            break;
    }
    return false;
}

// Plain ASCII and tabs only; a byte of 0x7f or above fails, so an accented letter is refused even
// in a comment line.
bool printable(std::string_view line)
{
    for (const char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

}  // namespace

bool parseSettings(std::string_view text, Settings& settings, std::string& error)
{
    // Only blank text counts as empty. A file of nothing but comments goes on and changes no
    // setting.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "empty";
        return false;
    }
    Settings read = settings;
    bool seen[static_cast<size_t>(Field::count)] = {};
    size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline: `end` is then npos and the whole rest is taken,
        // which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Files with CRLF line ends are accepted; left in place, the carriage return would fail
        // the printable test.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string why;
        const std::string_view content = trimmed(line);
        const size_t equals = content.find('=');
        // Length and bytes are tested before comments are skipped, so they bind comment lines too.
        // The length is that of the untrimmed line: 200 bytes pass, 201 do not.
        if (line.size() > longestLine)
            why = "line too long";
        else if (!printable(line))
            why = "not text (a byte that is neither a letter, a digit, a sign nor a space)";
        else if (content.empty() || content.front() == '#')
            continue;
        else if (equals == std::string_view::npos)
            why = "expected 'name = value', not " + quoted(std::string(content));
        // An empty `why` means no fault so far, and that `equals` is a real position. The split is
        // at the first '=', so "a = b = c" has the value "b = c".
        if (why.empty()) {
            const std::string_view name = trimmed(content.substr(0, equals));
            const std::string_view value = trimmed(content.substr(equals + 1));
            size_t field = 0;
            while (field < fieldNames.size() && fieldNames[field] != name)
                ++field;
            if (field == fieldNames.size())
                why = "unknown setting " + quoted(std::string(name));
            else if (seen[field])
                why = "'" + std::string(name) + "' given twice";
            else if (takeField(static_cast<Field>(field), value, read, why))
                seen[field] = true;
        }
        if (!why.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
    }
    // Checked once all lines are read, so that a file can swap the default keys: "first-key =
    // return" alone clashes with the second key's default, but a later "second-key = 1" settles
    // it. The values not named in the file count too, and the error carries no line number.
    if (const std::string keys = checkPlayerKeys(read.firstKey, read.secondKey); !keys.empty()) {
        error = keys;
        return false;
    }
    settings = read;
    return true;
}

// Needs a palette that is not null and two keys that have names: a key without one would be
// written as an empty value, which parseSettings refuses.
std::string formatSettings(const Settings& settings)
{
    const auto yesNo = [](bool flag) { return flag ? "yes" : "no"; };
    std::string text = "# Ringmote's settings, as the title screen and M keep them.\n";
    text += "first-key = " + std::string(keyNameOf(settings.firstKey)) + "\n";
    text += "second-key = " + std::string(keyNameOf(settings.secondKey)) + "\n";
    text += "palette = " + std::string(settings.palette->name) + "\n";
    text += "fullscreen = " + std::string(yesNo(settings.fullScreen)) + "\n";
    text += "keep-matches = " + std::string(yesNo(settings.keepMatches)) + "\n";
    text += "markers = " + std::string(yesNo(settings.markers)) + "\n";
    text += "result-screen = " + std::string(yesNo(settings.resultScreen)) + "\n";
    text += "sound = " + std::string(yesNo(settings.sound)) + "\n";
    return text;
}

std::string checkPlayerKeys(int firstKey, int secondKey)
{
    for (const int key : {firstKey, secondKey})
        if (const std::string why = whyKeyCannotPlay(key); !why.empty())
            return why;
    if (firstKey == secondKey)
        return "the two players' keys are both " + quoted(std::string(keyNameOf(firstKey))) + ": they must differ";
    return "";
}
