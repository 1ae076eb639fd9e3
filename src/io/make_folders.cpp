/*
 * Makes a folder path one part at a time, parents first, accepting parts that exist and stopping
 * at the first other error.
 */
#include "io/make_folders.h"

#include <cerrno>
#include <sys/stat.h>

bool makeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}
