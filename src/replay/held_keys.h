#pragma once
// The three keys the game reads, taken from and put into a key state array
// indexed by SDL key code.
#include "replay/key_script.h"

#include <SDL_keysym.h>

#include <cstddef>
#include <cstdint>

constexpr size_t keyStateSize = SDLK_LAST;

// An entry of frame 0 holding the keys that are down in `state`.
inline KeyEntry heldKeys(const uint8_t* state)
{
    KeyEntry keys;
    keys.firstPlayer = state[SDLK_1] != 0;
    keys.secondPlayer = state[SDLK_RETURN] != 0;
    keys.escape = state[SDLK_ESCAPE] != 0;
    return keys;
}

// Sets the three keys of `state` as `keys` holds them; the other keys stay up.
inline void holdKeys(const KeyEntry* keys, uint8_t* state)
{
    state[SDLK_1] = keys != nullptr && keys->firstPlayer;
    state[SDLK_RETURN] = keys != nullptr && keys->secondPlayer;
    state[SDLK_ESCAPE] = keys != nullptr && keys->escape;
}

inline bool sameHeldKeys(const KeyEntry& a, const KeyEntry& b)
{
    return a.firstPlayer == b.firstPlayer && a.secondPlayer == b.secondPlayer && a.escape == b.escape;
}
