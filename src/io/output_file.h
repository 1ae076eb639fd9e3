#pragma once
// A file written whole: the bytes go to a temporary file beside the target, which
// is renamed over it only when every write and the close have succeeded, so an
// interrupted or failed write never leaves a damaged file or empties an old one.
#include <cstddef>
#include <cstdio>
#include <string>

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { discard(); }

    // Checks that the target can be written and creates the temporary file;
    // on failure sets error to "cannot write 'PATH': reason". An existing target
    // must be a regular file, and the new one keeps its permissions.
    bool open(const std::string& targetPath, std::string& error);
    // Whether the target could be written now, without leaving anything behind:
    // for refusing a bad path before long work whose result goes there.
    static bool canWrite(const std::string& targetPath, std::string& error);

    // Writes the bytes; false once any write has failed, whose reason commit reports.
    bool write(const void* data, size_t size);
    // Marks the file as failed for a reason of the writer's own (an encoder's
    // message, say); the first failure is the one reported.
    void fail(const std::string& reason);
    // The temporary file's stream, while open, for writers that need stdio; a
    // write error seen only through it is reported as an I/O error.
    std::FILE* stream() const { return file; }

    // Flushes and closes the temporary file and renames it over the target;
    // on any failure, earlier ones included, removes the temporary file and sets error.
    bool commit(std::string& error);
    // Closes and removes the temporary file, if any; the target is left as it was.
    void discard();

    // From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every open output
    // file's temporary file before they end the program as they would have; a
    // signal ignored at start-up stays ignored.
    static void removeTemporariesOnSignals();

private:
    std::string target;
    std::string temporary;
    std::string failure;  // the first failure's reason; empty while all is well
    std::FILE* file = nullptr;
};
