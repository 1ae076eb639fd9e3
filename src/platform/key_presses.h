#pragma once
// The keys that went down among one drain of the window's events. A key pressed
// and released between two frames is up again by the time the frame reads the
// key state; its key-down still counts, so that a quick tap is never lost.
#include "core/frame_input.h"

#include <bitset>

class KeyPresses {
public:
    void clear() { down.reset(); }
    // A key-down event; codes outside the keyboard's range are ignored.
    void note(int keyCode)
    {
        if (inRange(keyCode))
            down.set(static_cast<size_t>(keyCode));
    }
    bool pressed(int keyCode) const { return inRange(keyCode) && down.test(static_cast<size_t>(keyCode)); }

    // The frame's keys: each of the game's keys counts as held when the key state
    // says so, or when it went down in this drain even if it is up again.
    FrameInput withTaps(FrameInput held) const { return withTaps(held, keyFirstPlayer, keyReturn); }
    // The same, with the players' keys chosen in the settings.
    FrameInput withTaps(FrameInput held, int firstKey, int secondKey) const
    {
        held.firstPlayer = held.firstPlayer || pressed(firstKey);
        held.secondPlayer = held.secondPlayer || pressed(secondKey);
        held.escape = held.escape || pressed(keyEscape);
        return held;
    }

private:
    // Above every key code of the media library's keyboard.
    static constexpr int keyCodeLimit = 512;
    static bool inRange(int keyCode) { return keyCode >= 0 && keyCode < keyCodeLimit; }

    std::bitset<keyCodeLimit> down;
};
