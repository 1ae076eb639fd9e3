#include "io/output_file.h"

#include "io/cannot_write.h"
#include "io/folders.h"
#include "io/quote.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files open now, for the signal handler, which may only read
// them: a slot is filled or emptied with the signals blocked.
constexpr int temporarySlots = 16;
char temporaryPaths[temporarySlots][PATH_MAX];
volatile sig_atomic_t temporaryInUse[temporarySlots];
constexpr int cleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Blocks the signals that remove temporary files for as long as it lives.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : cleanedSignals)
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before;
};

void noteTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return;
    for (int slot = 0; slot < temporarySlots; ++slot) {
        if (temporaryInUse[slot] == 0) {
            std::memcpy(temporaryPaths[slot], path.c_str(), path.size() + 1);
            temporaryInUse[slot] = 1;
            return;
        }
    }
}

void forgetTemporary(const std::string& path)
{
    for (int slot = 0; slot < temporarySlots; ++slot) {
        if (temporaryInUse[slot] != 0 && path == temporaryPaths[slot])
            temporaryInUse[slot] = 0;
    }
}

// Only async-signal-safe calls: unlink, then the signal again with its default action.
void removeTemporariesAndDie(int signal)
{
    const int savedErrno = errno;
    for (int slot = 0; slot < temporarySlots; ++slot) {
        if (temporaryInUse[slot] != 0)
            ::unlink(temporaryPaths[slot]);
    }
    std::signal(signal, SIG_DFL);
    errno = savedErrno;
    ::raise(signal);  // delivered as this handler returns
}

}  // namespace

bool OutputFile::open(const std::string& targetPath, std::string& error)
{
    discard();
    failure.clear();
    // New files get the mode an ordinary new file gets; a replaced file keeps its own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    // A folder, a device or a pipe is never renamed over; a read-only file is refused too.
    struct stat info {};
    if (::stat(targetPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = cannotWrite(quoted(targetPath), std::strerror(EISDIR));
            return false;
        }
        if (!S_ISREG(info.st_mode)) {
            error = cannotWrite(quoted(targetPath), "not a regular file");
            return false;
        }
        if (::access(targetPath.c_str(), W_OK) != 0) {
            error = cannotWrite(quoted(targetPath), std::strerror(errno));
            return false;
        }
        mode = info.st_mode & 0777;
    } else if (errno != ENOENT) {
        // A name too long for its folder, a folder that cannot be searched: the final rename would fail the same way.
        error = cannotWrite(quoted(targetPath), std::strerror(errno));
        return false;
    }
    const std::string folder = folderOf(targetPath);
    const long longestName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t slash = targetPath.rfind('/');
    const size_t nameLength = slash == std::string::npos ? targetPath.size() : targetPath.size() - slash - 1;
    if (longestName > 0 && nameLength > static_cast<size_t>(longestName)) {
        error = cannotWrite(quoted(targetPath), std::strerror(ENAMETOOLONG));
        return false;
    }
    std::string pattern = folder + "/.ringmote-XXXXXX";
    const SignalsHeld held;  // from its creation, the temporary file is removed by a signal
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        error = cannotWrite(quoted(targetPath), std::strerror(errno));
        return false;
    }
    // mkstemp makes the file 0600.
    ::fchmod(descriptor, mode);
    file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = cannotWrite(quoted(targetPath), std::strerror(errno));
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return false;
    }
    target = targetPath;
    temporary = pattern;
    noteTemporary(temporary);
    return true;
}

bool OutputFile::canWrite(const std::string& targetPath, std::string& error)
{
    OutputFile probe;
    return probe.open(targetPath, error);  // the destructor removes the probe
}

bool OutputFile::write(const void* data, size_t size)
{
    if (!failure.empty())
        return false;
    if (file == nullptr) {
        fail(std::strerror(EBADF));
        return false;
    }
    if (std::fwrite(data, 1, size, file) != size) {
        fail(std::strerror(errno));
        return false;
    }
    return true;
}

void OutputFile::fail(const std::string& reason)
{
    if (failure.empty())
        failure = reason.empty() ? "failed" : reason;
}

bool OutputFile::commit(std::string& error)
{
    if (file == nullptr && failure.empty())
        fail(std::strerror(EBADF));
    if (failure.empty() && std::ferror(file) != 0)
        fail(std::strerror(EIO));
    if (failure.empty() && std::fflush(file) != 0)
        fail(std::strerror(errno));
    if (file != nullptr) {
        const int closed = std::fclose(file);
        file = nullptr;
        if (closed != 0)
            fail(std::strerror(errno));
    }
    if (failure.empty()) {
        const SignalsHeld held;
        if (std::rename(temporary.c_str(), target.c_str()) == 0) {
            forgetTemporary(temporary);
            temporary.clear();
            return true;
        }
        fail(std::strerror(errno));
    }
    error = cannotWrite(quoted(target), failure);
    discard();
    return false;
}

void OutputFile::discard()
{
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporary.empty()) {
        const SignalsHeld held;
        ::unlink(temporary.c_str());
        forgetTemporary(temporary);
        temporary.clear();
    }
}

void OutputFile::removeTemporariesOnSignals()
{
    for (const int signal : cleanedSignals) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        struct sigaction handler {};
        handler.sa_handler = removeTemporariesAndDie;
        sigemptyset(&handler.sa_mask);
        for (const int other : cleanedSignals)
            sigaddset(&handler.sa_mask, other);
        sigaction(signal, &handler, nullptr);
    }
}
