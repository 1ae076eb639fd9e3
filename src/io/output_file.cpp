#include "io/output_file.h"

#include "io/cannot_write.h"
#include "io/quote.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder the target lives in, so that the final rename stays on one file system.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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
    }
    std::string pattern = folderOf(targetPath) + "/.ringmote-XXXXXX";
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
    if (failure.empty() && std::rename(temporary.c_str(), target.c_str()) != 0)
        fail(std::strerror(errno));
    if (!failure.empty()) {
        error = cannotWrite(quoted(target), failure);
        discard();
        return false;
    }
    temporary.clear();
    return true;
}

void OutputFile::discard()
{
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    if (!temporary.empty()) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
}
