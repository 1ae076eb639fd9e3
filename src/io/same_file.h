#pragma once
// Whether two names lead to one file, through links too, for refusing an output
// that would overwrite an input or another output.
#include <string>

// True when both name one existing file, or both would create the same new file
// (the same name in the same folder, however the folder is reached).
bool sameFile(const std::string& a, const std::string& b);
