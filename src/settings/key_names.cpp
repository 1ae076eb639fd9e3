/*
 * Translates between the codes of the keys a player may choose and their names, in both
 * directions, from one table plus the letters and digits, which are their own names. The keys with
 * jobs of their own are held back by one test, which the two lookups apply to letters and digits
 * and whyKeyCannotPlay turns into a reason for the player. Nothing here keeps state.
 */
#include "settings/key_names.h"

#include "core/keys.h"
#include "hud/pixel_font.h"

#include <array>

namespace {

struct NamedKey {
    std::string_view name;
    int code;
};

// Letters and digits are named by themselves; the rest as below.
constexpr std::array namedKeys = {
    NamedKey{"space", keySpace},    NamedKey{"return", keyReturn},
    NamedKey{"tab", keyTab},        NamedKey{"backspace", keyBackspace},
    NamedKey{"delete", keyDelete},  NamedKey{"minus", '-'},
    NamedKey{"equals", '='},        NamedKey{"left-bracket", '['},
    NamedKey{"right-bracket", ']'}, NamedKey{"semicolon", ';'},
    NamedKey{"quote", '\''},        NamedKey{"comma", ','},
    NamedKey{"period", '.'},        NamedKey{"slash", '/'},
    NamedKey{"backslash", '\\'},    NamedKey{"backquote", '`'},
    NamedKey{"keypad-0", 256},      NamedKey{"keypad-1", 257},
    NamedKey{"keypad-2", 258},      NamedKey{"keypad-3", 259},
    NamedKey{"keypad-4", 260},      NamedKey{"keypad-5", 261},
    NamedKey{"keypad-6", 262},      NamedKey{"keypad-7", 263},
    NamedKey{"keypad-8", 264},      NamedKey{"keypad-9", 265},
    NamedKey{"keypad-enter", 271},  NamedKey{"up", keyUp},
    NamedKey{"down", keyDown},      NamedKey{"right", keyRight},
    NamedKey{"left", keyLeft},      NamedKey{"insert", 277},
    NamedKey{"home", keyHome},      NamedKey{"end", 279},
    NamedKey{"page-up", 280},       NamedKey{"page-down", 281},
    NamedKey{"right-shift", 303},   NamedKey{"left-shift", 304},
    NamedKey{"right-ctrl", 305},    NamedKey{"left-ctrl", 306},
    NamedKey{"right-alt", 307},     NamedKey{"left-alt", 308},
};

// Letters and digits: the media library numbers them by their ASCII codes.
constexpr std::string_view letters = "0123456789abcdefghijklmnopqrstuvwxyz";

// The lookups ask this only of letters and digits, never of what they find in namedKeys, so a key
// with its own job must stay out of that table.
bool keepsItsOwnJob(int code)
{
    return code == keyEscape || code == keyPause || code == keyStatusOverlay || code == keyMute ||
           (code >= keyFirstFunction && code <= keyLastFunction);
}

}  // namespace

int keyCodeOf(std::string_view name)
{
    // Lower case only: "a" gives 97, while "A" is neither in `letters` nor in the table and gives
    // 0, as an empty name does.
    if (name.size() == 1 && letters.find(name[0]) != std::string_view::npos)
        return keepsItsOwnJob(name[0]) ? 0 : name[0];
    for (const NamedKey& key : namedKeys)
        if (key.name == name)
            return key.code;
    return 0;
}

std::string_view keyNameOf(int code)
{
    // The range is tested before the cast to char: 305, right-ctrl, would otherwise wrap to 49 and
    // be named "1". The view returned points into `letters`, so it stays valid after the call.
    if (code > 0 && code < 128 && letters.find(static_cast<char>(code)) != std::string_view::npos)
        return keepsItsOwnJob(code) ? std::string_view() : letters.substr(letters.find(static_cast<char>(code)), 1);
    for (const NamedKey& key : namedKeys)
        if (key.code == code)
            return key.name;
    return {};
}

std::string shownKeyName(int code)
{
    return capitals(keyNameOf(code));
}

std::string whyKeyCannotPlay(int code)
{
    // Asked first, because these keys have no name here either and would get the vaguer reason
    // below.
    if (keepsItsOwnJob(code))
        return "Escape, P, H, M and the function keys keep their own jobs";
    if (keyNameOf(code).empty())
        return "that key cannot be chosen";
    return "";
}
