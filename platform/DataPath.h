#pragma once
#include <string>

// Where the game's data folders (img/, bgm/, se/) are found: the working
// directory when it has img/, else the executable's folder, else the
// installed data folder (share/games/blastpit/ beside games/). Decided on
// first use.
namespace DataPath {

// relative is a fixed path of the game, such as "img/title.png" or "bgm/".
std::string resolve(const char* relative);
// The folder that resolve() prefixes, with a trailing '/', or "" for the
// working directory.
const std::string& base();

}  // namespace DataPath

inline std::string dataPath(const char* relative) { return DataPath::resolve(relative); }
