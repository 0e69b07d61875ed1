/*
 * Draws the title picture, the menu's arrow and, when audio is silent, a short note. init() has to
 * come first: it fetches the sprite batch, without which draw() returns at once, and it puts the
 * cursor back on Start and marks the tune as due again.
 */
#include "flow/TitleScreen.h"

#include "core/StateHash.h"

#include "flow/TextWriter.h"
#include "platform/MusicPlayer.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "platform/TextureId.h"

namespace {
constexpr uint32_t NoteColour = 0xFFB8B8C8u;
}  // namespace

void TitleScreen::init()
{
    sprite = &renderer.sprite();
    cursor = Start;
    tunePending = true;
}

void TitleScreen::draw()
{
    if (sprite == nullptr)
        return;
    texture = &renderer.picture(TextureId::Title);
    sprite->draw(*texture, nullptr, nullptr, Untinted);

    texture = &renderer.texture(TextureId::Icon);
    const SourceRect arrow{0, 80, 16, 96};
    // Beside the entries' text, which stands 20 pixels apart from y = 166.
    const DrawPos arrowPos{110.0f, 165.0f + 20.0f * static_cast<float>(cursor)};
    sprite->draw(*texture, &arrow, &arrowPos, Untinted);

    // Said at start-up on standard error too, with the cause.
    const char* note = soundBank.silent() ? "NO SOUND" : musicPlayer.silent() ? "NO MUSIC" : nullptr;
    // The sound bank is asked first, so with both silent the note reads NO SOUND.
    if (note != nullptr)
        TextWriter::write(*sprite, renderer.texture(TextureId::Font), 4.0f, 228.0f, note, NoteColour);
}

void TitleScreen::hashInto(StateHash& h) const { h.add(cursor, tunePending); }
