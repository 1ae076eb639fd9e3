#pragma once
// A file written whole: the bytes go to a temporary file beside the target, which
// is renamed over it only when every write and the close have succeeded, so an
// interrupted or failed write never leaves a damaged file or empties an old one.
#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // Checks that the target can be written and creates the temporary file;
    // on failure sets error to "cannot write 'PATH': reason".
    bool open(const std::string& targetPath, std::string& error);
    // The temporary file's stream, while open.
    std::FILE* stream() const { return file; }
    // Flushes and closes the temporary file and renames it over the target;
    // on any failure removes the temporary file and sets error.
    bool commit(std::string& error);
    // Closes and removes the temporary file, if any; the target is left as it was.
    void discard();

private:
    std::string target;
    std::string temporary;
    std::FILE* file = nullptr;
};
