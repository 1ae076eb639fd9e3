#include "replay/output_file.h"

#include "replay/quote.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string failure(const std::string& path, int error)
{
    return "cannot write " + quoted(path) + ": " + std::strerror(error);
}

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
    // An existing target must be a file we may replace; a folder or a read-only file is refused now.
    struct stat info {};
    if (::stat(targetPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            error = failure(targetPath, EISDIR);
            return false;
        }
        if (::access(targetPath.c_str(), W_OK) != 0) {
            error = failure(targetPath, errno);
            return false;
        }
    }
    std::string pattern = folderOf(targetPath) + "/.ringmote-XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        error = failure(targetPath, errno);
        return false;
    }
    // mkstemp makes the file 0600; give it the mode an ordinary new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);
    file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        error = failure(targetPath, errno);
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return false;
    }
    target = targetPath;
    temporary = pattern;
    return true;
}

bool OutputFile::commit(std::string& error)
{
    if (file == nullptr) {
        error = failure(target, EBADF);
        return false;
    }
    int writeError = 0;
    if (std::ferror(file) != 0)
        writeError = EIO;
    if (std::fflush(file) != 0 && writeError == 0)
        writeError = errno;
    if (std::fclose(file) != 0 && writeError == 0)
        writeError = errno;
    file = nullptr;
    if (writeError == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        writeError = errno;
    if (writeError != 0) {
        ::unlink(temporary.c_str());
        temporary.clear();
        error = failure(target, writeError);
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
