#pragma once
// A folder made with its parents, as mkdir -p does, each one only its owner may enter:
// where the game keeps its settings and its matches.
#include <string>

// False with errno set when a part cannot be made (or is a file).
bool makeFolders(const std::string& folder);
