#pragma once
// The three keys the game reads, taken from and put into a key state array.
#include "core/keys.h"
#include "replay/key_script.h"

#include <cstdint>

// An entry of frame 0 holding the keys that are down in `state`.
inline KeyEntry heldKeys(const uint8_t* state)
{
    KeyEntry keys;
    keys.firstPlayer = state[keyFirstPlayer] != 0;
    keys.secondPlayer = state[keyReturn] != 0;
    keys.escape = state[keyEscape] != 0;
    return keys;
}

// Sets the three keys of `state` as `keys` holds them; the other keys stay up.
inline void holdKeys(const KeyEntry* keys, uint8_t* state)
{
    state[keyFirstPlayer] = keys != nullptr && keys->firstPlayer;
    state[keyReturn] = keys != nullptr && keys->secondPlayer;
    state[keyEscape] = keys != nullptr && keys->escape;
}

inline bool sameHeldKeys(const KeyEntry& a, const KeyEntry& b)
{
    return a.firstPlayer == b.firstPlayer && a.secondPlayer == b.secondPlayer && a.escape == b.escape;
}
