/*
 * Wraps a direct SDL flip call in a header that core/upward.h includes.
 */
#pragma once
#include <SDL.h>
inline void flip() { SDL_Flip(nullptr); }
