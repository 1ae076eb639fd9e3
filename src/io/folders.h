#pragma once
// Folders of paths: the folder a file lives in, and making a folder with its parents.
#include <string>

// The folder that holds path: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path);

// Makes the folder and its parents as mkdir -p does, each new one private to the
// user (0700); false with errno set when one cannot be made.
bool makeFolders(const std::string& folder);
