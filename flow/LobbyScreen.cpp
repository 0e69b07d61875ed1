/*
 * Writes heading, lines and footer from the top down, passing one y along so that each block
 * starts below however many rows the one before it took.
 */
#include "flow/LobbyScreen.h"

#include "flow/TextWriter.h"
#include "platform/Renderer.h"
#include "platform/TextureId.h"

namespace {

constexpr uint32_t HeadingColour = 0xFFFFD060u;
constexpr uint32_t LineColour = 0xFFE0E0E0u;
constexpr uint32_t FooterColour = 0xFF80D0FFu;
constexpr float Left = 24.0f;
constexpr float Top = 40.0f;
// Long messages are cut into lines of the screen's width.
constexpr std::size_t Columns = (SpriteBatch::FrameWidth - 2 * 24) / TextWriter::Advance;

// Cuts after Columns characters, even inside a word, and moves the caller's y one line down for
// each piece. An empty text draws nothing and leaves y alone.
void writeWrapped(SpriteBatch& batch, const Texture& font, float& y, const std::string& text, uint32_t colour)
{
    for (std::size_t at = 0; at < text.size(); at += Columns) {
        TextWriter::write(batch, font, Left, y, std::string_view(text).substr(at, Columns), colour);
        y += static_cast<float>(TextWriter::LineHeight);
    }
}

}  // namespace

void LobbyScreen::draw(SpriteBatch& batch, const std::string& heading, const std::vector<std::string>& lines,
                       const std::string& footer)
{
    const Texture& font = renderer.texture(TextureId::Font);
    float y = Top;
    writeWrapped(batch, font, y, heading, HeadingColour);
    y += static_cast<float>(TextWriter::LineHeight);
    // The limit counts entries, not the rows they wrap into; entries past MaxLines are dropped.
    for (std::size_t k = 0; k < lines.size() && k < MaxLines; ++k)
        writeWrapped(batch, font, y, lines[k], LineColour);
    y += static_cast<float>(TextWriter::LineHeight);
    writeWrapped(batch, font, y, footer, FooterColour);
}
