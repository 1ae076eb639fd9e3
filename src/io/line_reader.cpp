/*
 * Reads a stream block by block and cuts it into lines, joining in `current` a line that spans
 * blocks. The unread rest of a block stays for the following call.
 */
#include "io/line_reader.h"

#include <cstring>

LineReader::Status LineReader::next()
{
    current.clear();
    newlineSeen = false;
    for (;;) {
        if (blockStart == blockEnd) {
            // Text after the last newline still counts as a line: "a\nb" gives "a", "b", then end.
            if (ended)
                return current.empty() ? Status::end : Status::line;
            blockStart = 0;
            blockEnd = std::fread(block, 1, sizeof block, in);
            if (blockEnd == 0) {
                if (std::ferror(in) != 0)
                    return Status::failed;
                ended = true;
            }
            continue;
        }
        const char* start = block + blockStart;
        const size_t available = blockEnd - blockStart;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const size_t taken = newline != nullptr ? static_cast<size_t>(newline - start) : available;
        // Checked before appending, so `current` never exceeds the limit; exactly `longest` bytes
        // still pass.
        if (current.size() + taken > longest)
            return Status::tooLong;
        current.append(start, taken);
        blockStart += taken;
        if (newline != nullptr) {
            ++blockStart;
            newlineSeen = true;
            return Status::line;
        }
    }
}
