/*
 * Each call advances the shared rand() sequence, shifting every later draw.
 */
#include "shell/random.h"

#include <cstdlib>

int drawRandom()
{
    return std::rand() % 32768;
}
