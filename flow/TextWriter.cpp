/*
 * Draws text cell by cell from the font picture; a centred line is the same write() with its left
 * edge moved back by half the width.
 */
#include "flow/TextWriter.h"

void TextWriter::write(SpriteBatch& batch, const Texture& font, float x, float y, std::string_view text,
                       uint32_t colour)
{
    // Nothing to write with before the pictures are in.
    if (font.width < 16 * CellWidth || font.height < 6 * CellHeight)
        return;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code > ' ' && code < 128) {
            // 'A' is 65, so cell 33: column 1 of row 2, with left 8 and top 20.
            const int32_t cell = code - ' ';
            const int32_t left = (cell % 16) * CellWidth;
            const int32_t top = (cell / 16) * CellHeight;
            const SourceRect src{left, top, left + CellWidth, top + CellHeight};
            const DrawPos pos{x, y};
            batch.draw(font, &src, &pos, colour);
        }
        // Undrawn characters advance too, which keeps the line as long as width() reckons.
        x += static_cast<float>(Advance);
    }
}

void TextWriter::writeCentred(SpriteBatch& batch, const Texture& font, float x, float y, std::string_view text,
                              uint32_t colour)
{
    write(batch, font, x - static_cast<float>(width(text) / 2), y, text, colour);
}
