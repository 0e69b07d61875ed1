/*
 * Translates between key codes and their printed names through one fixed table, searched from the
 * top in both directions. Since no code or name appears twice, a name obtained from a listed code
 * leads back to that same code. Both lookups pass over the row for code 0, which counts as no key.
 */
#include "core/KeyNames.h"

#include <array>

namespace {

struct NamedKey {
    uint8_t code;
    // Views a string literal, so names handed out stay valid for the whole run and nobody frees
    // them.
    std::string_view name;
};

// The keyboard table's codes that a key fills.
constexpr std::array<NamedKey, 100> namedKeys = {{
    {0x01, "ESCAPE"},
    {0x02, "1"},
    {0x03, "2"},
    {0x04, "3"},
    {0x05, "4"},
    {0x06, "5"},
    {0x07, "6"},
    {0x08, "7"},
    {0x09, "8"},
    {0x0A, "9"},
    {0x0B, "0"},
    {0x0C, "MINUS"},
    {0x0D, "EQUALS"},
    {0x0E, "BACKSPACE"},
    {0x0F, "TAB"},
    {0x10, "Q"},
    {0x11, "W"},
    {0x12, "E"},
    {0x13, "R"},
    {0x14, "T"},
    {0x15, "Y"},
    {0x16, "U"},
    {0x17, "I"},
    {0x18, "O"},
    {0x19, "P"},
    {0x1A, "LEFT BRACKET"},
    {0x1B, "RIGHT BRACKET"},
    {0x1C, "RETURN"},
    {0x1D, "LEFT CTRL"},
    {0x1E, "A"},
    {0x1F, "S"},
    {0x20, "D"},
    {0x21, "F"},
    {0x22, "G"},
    {0x23, "H"},
    {0x24, "J"},
    {0x25, "K"},
    {0x26, "L"},
    {0x27, "SEMICOLON"},
    {0x28, "APOSTROPHE"},
    {0x29, "GRAVE"},
    {0x2A, "LEFT SHIFT"},
    {0x2B, "BACKSLASH"},
    {0x2C, "Z"},
    {0x2D, "X"},
    {0x2E, "C"},
    {0x2F, "V"},
    {0x30, "B"},
    {0x31, "N"},
    {0x32, "M"},
    {0x33, "COMMA"},
    {0x34, "PERIOD"},
    {0x35, "SLASH"},
    {0x36, "RIGHT SHIFT"},
    {0x37, "PAD *"},
    {0x38, "LEFT ALT"},
    {0x39, "SPACE"},
    {0x3A, "CAPS LOCK"},
    {0x3B, "F1"},
    {0x3C, "F2"},
    {0x3D, "F3"},
    {0x3E, "F4"},
    {0x3F, "F5"},
    {0x40, "F6"},
    {0x41, "F7"},
    {0x42, "F8"},
    {0x43, "F9"},
    {0x44, "F10"},
    {0x45, "NUM LOCK"},
    {0x46, "SCROLL LOCK"},
    {0x47, "PAD 7"},
    {0x48, "PAD 8"},
    {0x49, "PAD 9"},
    {0x4A, "PAD -"},
    {0x4B, "PAD 4"},
    {0x4C, "PAD 5"},
    {0x4D, "PAD 6"},
    {0x4E, "PAD +"},
    {0x4F, "PAD 1"},
    {0x50, "PAD 2"},
    {0x51, "PAD 3"},
    {0x52, "PAD 0"},
    {0x53, "PAD ."},
    {0x57, "F11"},
    {0x58, "F12"},
    {0x9C, "PAD ENTER"},
    {0x9D, "RIGHT CTRL"},
    {0xB5, "PAD /"},
    {0xB8, "RIGHT ALT"},
    {0xC7, "HOME"},
    {0xC8, "UP"},
    {0xC9, "PAGE UP"},
    {0xCB, "LEFT"},
    {0xCD, "RIGHT"},
    {0xCF, "END"},
    {0xD0, "DOWN"},
    {0xD1, "PAGE DOWN"},
    {0xD2, "INSERT"},
    {0xD3, "DELETE"},
    {0x00, ""},
}};

}  // namespace

std::string_view keyName(uint8_t code)
{
    // Code 0 fails the second test even on its own row, so it ends at the empty return like an
    // unlisted code such as 0x54.
    for (const NamedKey& k : namedKeys)
        if (k.code == code && code != 0)
            return k.name;
    return {};
}

// The match is exact, capitals and spaces included: "UP" gives 0xC8, while "Up" is refused.
bool keyFromName(std::string_view name, uint8_t& code)
{
    for (const NamedKey& k : namedKeys) {
        // Skipping code 0 means that a true result comes with a nonzero code.
        if (k.code != 0 && k.name == name) {
            code = k.code;
            return true;
        }
    }
    // Here code still holds what the caller put in it, so a default set beforehand survives an
    // unknown name.
    return false;
}
