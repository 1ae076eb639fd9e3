/*
 * Existing files are compared by device and inode, which sees through links; paths not there yet
 * are compared by resolved folder plus last name.
 */
#include "io/same_file.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The folder's own path with the last name, or empty when the folder cannot be resolved.
std::string resolved(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char real[PATH_MAX];
    // A path such as "out/" or ".." names no new file, so it resolves to nothing.
    if (name.empty() || name == "." || name == ".." || ::realpath(folder.c_str(), real) == nullptr)
        return "";
    return std::string(real) + "/" + name;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    struct stat first {};
    struct stat second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists || secondExists)
        return false;
    const std::string where = resolved(a);
    // Two unresolvable folders both give an empty string, which must not count as a match.
    return !where.empty() && where == resolved(b);
}
