#include "server/system_random.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/random.h>

uint64_t systemRandomBits(void*)
{
    uint64_t bits = 0;
    ssize_t got = -1;
    do {
        got = getrandom(&bits, sizeof bits, 0);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof bits)) {
        // A guessable code would let strangers into rooms: better no server at all.
        std::fputs("ringmote-server: the system's random source gives nothing\n", stderr);
        std::exit(1);
    }
    return bits;
}
