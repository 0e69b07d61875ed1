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
// The absolute folder of the translations (<lang>/LC_MESSAGES/blastpit.mo):
// locale/ beside the data or the executable, where the build makes it, else
// share/locale/ as seen from the executable, where the install puts them;
// "" when the executable cannot be found.
std::string localeFolder();
// The executable's own folder with a trailing '/', or "" when it cannot be found.
std::string executableFolder();

}  // namespace DataPath

inline std::string dataPath(const char* relative) { return DataPath::resolve(relative); }
