#pragma once
// The one wording of a write that failed: "cannot write WHAT: reason".
#include <string>

// `what` is told as it stands: a quoted path, or "to standard output".
inline std::string cannotWrite(const std::string& what, const std::string& reason)
{
    return "cannot write " + what + ": " + reason;
}
