/*
 * Keeps one descriptor and the first failure's text, which together decide what every call may do.
 * A run calls open, then startEmpty or abandon, then writeLine for each line, and close at the
 * end. A descriptor of -1 means that nothing is open, and a failure once set stops further writes.
 */
#include "io/log_file.h"

#include "io/cannot_write.h"
#include "io/quote.h"
#include "io/whole_write.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An inode number is unique only within its device, so both must match.
bool sameInode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

LogFile::~LogFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool LogFile::open(const std::string& target, std::string& error)
{
    filePath = target;
    // O_EXCL first, to know whether a refused run must take the file away again.
    descriptor = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = descriptor >= 0;
    // The file was there already, so it is opened as it is and created stays false, which keeps
    // abandon from removing it.
    if (descriptor < 0 && errno == EEXIST)
        descriptor = ::open(filePath.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT)  // a link to a file yet to be made
        descriptor = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0) {
        fail(errno);
        error = failure;
        return false;
    }
    regular = S_ISREG(info.st_mode);
    return true;
}

bool LogFile::startEmpty(std::string& error)
{
    // Only a regular file can be cut to length 0. This must come before the first writeLine, as
    // truncating does not move the write position back.
    if (regular && ::ftruncate(descriptor, 0) != 0 && failure.empty())
        fail(errno);
    error = failure;
    return failure.empty();
}

void LogFile::abandon()
{
    if (descriptor < 0)
        return;
    ::close(descriptor);
    descriptor = -1;
    if (created)
        ::unlink(filePath.c_str());
}

// Compares the files themselves, not their names, so another spelling or a link to the same file
// matches.
bool LogFile::isFile(const std::string& other) const
{
    struct stat mine {};
    struct stat theirs {};
    return descriptor >= 0 && !other.empty() && ::fstat(descriptor, &mine) == 0 &&
           ::stat(other.c_str(), &theirs) == 0 && sameInode(mine, theirs);
}

bool LogFile::isSameFile(const LogFile& other) const
{
    struct stat mine {};
    struct stat theirs {};
    return descriptor >= 0 && other.descriptor >= 0 && ::fstat(descriptor, &mine) == 0 &&
           ::fstat(other.descriptor, &theirs) == 0 && sameInode(mine, theirs);
}

bool LogFile::writeLine(std::string_view line)
{
    if (descriptor < 0 || !failure.empty())
        return false;
    buffer.assign(line);
    buffer += '\n';
    // A line that does not fit is taken back whole.
    const int failed = writeWhole(descriptor, buffer);
    if (failed != 0)
        fail(failed);
    return failed == 0;
}

bool LogFile::close()
{
    if (descriptor < 0)
        return failure.empty();
    const bool closed = ::close(descriptor) == 0;
    // Cleared even when closing failed, so that the destructor does not close the same number
    // again.
    descriptor = -1;
    if (!closed && failure.empty())
        fail(errno);
    return failure.empty();
}

void LogFile::fail(int errorNumber)
{
    failure = cannotWrite(quoted(filePath), std::strerror(errorNumber));
}
