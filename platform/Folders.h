#pragma once
#include <string>
#include <string_view>
#include <vector>

// The few folder operations the game needs, on the system's own calls: the
// C++ library's file system pages are far larger than these.

// Makes the folder and any missing folders above it; true when it is there
// as a folder afterwards.
bool makeFolders(const std::string& path);
// The plain files in folder whose names end in suffix, as paths under it,
// in no particular order; none when the folder cannot be read.
std::vector<std::string> filesNamedWith(const std::string& folder, std::string_view suffix);
// Whether nothing at all is at path, also when a plain file stands where a
// folder on the way belongs; a link, even a broken one, is something.
bool nothingAt(const std::string& path);
