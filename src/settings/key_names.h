#pragma once
// The keys a player may choose in the settings, by the names the settings file
// and the title screen use ("1", "return", "left-shift"), numbered as the media
// library numbers them (as core/keys.h does). Escape, P, H, M and the function keys
// keep their own jobs and are not among them.

#include <string>
#include <string_view>

// The key's code, or 0 when no key a player may choose has this name.
int keyCodeOf(std::string_view name);
// The name of a key a player may choose, or empty.
std::string_view keyNameOf(int code);
// The same in capitals, as the screen shows it: "RETURN", "LEFT-SHIFT".
std::string shownKeyName(int code);
// Why a key with this code cannot play, or empty when it can: for the title
// screen, which learns a key by its press.
std::string whyKeyCannotPlay(int code);
