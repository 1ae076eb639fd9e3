/*
 * Tests output and error before input, so a refusal about either comes while input is still
 * untouched.
 */
#include "platform/standard_streams.h"

#include "io/refusal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

bool isOpen(int descriptor)
{
    // Only EBADF means closed; another failure counts as open. errno is read only after fcntl
    // fails, so a stale value cannot mislead.
    return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

[[noreturn]] void refuse(const char* program, const std::string& why, bool outputOpen, bool errorOpen)
{
    // With both closed there is no stream to report on, and null is passed.
    refuseAndExit(program, why, exitRefused, errorOpen ? stderr : outputOpen ? stdout : nullptr);
}

}  // namespace

void requireStandardStreams(const char* program)
{
    const bool outputOpen = isOpen(STDOUT_FILENO);
    const bool errorOpen = isOpen(STDERR_FILENO);
    if (!outputOpen)
        refuse(program, "standard output is closed", outputOpen, errorOpen);
    if (!errorOpen)
        refuse(program, "standard error is closed", outputOpen, errorOpen);
    // Descriptor 0 is the lowest free one, so /dev/null lands there.
    if (!isOpen(STDIN_FILENO) && ::open("/dev/null", O_RDONLY) != STDIN_FILENO) {
        const std::string why =
            std::string("standard input is closed and /dev/null cannot be opened: ") + std::strerror(errno);
        refuse(program, why, outputOpen, errorOpen);
    }
}
