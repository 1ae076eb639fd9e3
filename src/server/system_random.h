#pragma once
// Bits from the system's random source (getrandom), for room codes and seeds
// that nobody can guess.
#include <cstdint>

// 64 random bits; the program ends with one line if the system cannot give them.
uint64_t systemRandomBits(void* unused);
