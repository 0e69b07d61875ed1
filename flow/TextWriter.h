#pragma once
#include <cstdint>
#include <string_view>

#include "platform/SpriteBatch.h"

// Writes a line in the game's small font: printable ASCII from a picture of
// 16 x 6 cells of 8 x 10 texels, each character 6 pixels after the last,
// tinted by an ARGB colour.
class TextWriter {
public:
    static constexpr int32_t Advance = 6;
    static constexpr int32_t LineHeight = 12;
    static constexpr int32_t CellWidth = 8;
    static constexpr int32_t CellHeight = 10;

    // x is the left edge of the first character.
    static void write(SpriteBatch& batch, const Texture& font, float x, float y, std::string_view text,
                      uint32_t colour = Untinted);
    // Centred on x.
    static void writeCentred(SpriteBatch& batch, const Texture& font, float x, float y, std::string_view text,
                             uint32_t colour = Untinted);
    static int32_t width(std::string_view text) { return static_cast<int32_t>(text.size()) * Advance + 1; }
};
