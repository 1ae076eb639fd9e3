#include "io/log_file.h"

#include "io/cannot_write.h"
#include "io/quote.h"

#include <cerrno>
#include <cstring>

LogFile::~LogFile()
{
    if (file != nullptr)
        std::fclose(file);
}

bool LogFile::create(const std::string& target, std::string& error)
{
    path = target;
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        fail(errno);
        error = failure;
        return false;
    }
    return true;
}

bool LogFile::writeLine(std::string_view line)
{
    if (file == nullptr || !failure.empty())
        return false;
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fputc('\n', file) == EOF ||
        std::fflush(file) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

bool LogFile::close()
{
    if (file == nullptr)
        return failure.empty();
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!closed && failure.empty())
        fail(errno);
    return failure.empty();
}

void LogFile::fail(int errorNumber)
{
    failure = cannotWrite(quoted(path), std::strerror(errorNumber));
}
