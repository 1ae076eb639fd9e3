/*
 * Changes the signal's handling for the whole process, so one call covers every thread.
 */
#include "io/file_size_limit.h"

#include <csignal>

void failWritesPastSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
