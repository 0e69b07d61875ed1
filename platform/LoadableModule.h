#pragma once
#include <string>

// The game's own modules: looked for beside the executable (the build
// folder), then where the install puts them, loaded with every reference
// resolved at once, and kept for the life of the process.
namespace LoadableModule {

// The address of `name` in the module `file`; nullptr, with why in plain
// words, when the module cannot be found or loaded or lacks the name.
void* find(const char* file, const char* name, std::string& why);

}  // namespace LoadableModule
