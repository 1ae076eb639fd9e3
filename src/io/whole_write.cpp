#include "io/whole_write.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes the last `written` bytes back off a regular file, the descriptor left where they began.
void takeBack(int descriptor, size_t written)
{
    struct stat info {};
    if (written == 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    // Just past the bytes written, in append mode too.
    const off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    if (end < static_cast<off_t>(written))
        return;
    const off_t start = end - static_cast<off_t>(written);
    if (::ftruncate(descriptor, start) == 0)
        ::lseek(descriptor, start, SEEK_SET);
}

}  // namespace

int writeWhole(int descriptor, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int failure = written < 0 ? errno : ENOSPC;
            takeBack(descriptor, done);
            return failure;
        }
        done += static_cast<size_t>(written);
    }
    return 0;
}
