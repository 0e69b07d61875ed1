#pragma once
#include <cstdint>
#include <string_view>

// The names the game shows and remembers for the keys of its keyboard table,
// in capitals, as the game's font writes them. Empty for a code no key has.
std::string_view keyName(uint8_t code);
// The code of a name that keyName gives; false for any other text.
bool keyFromName(std::string_view name, uint8_t& code);
