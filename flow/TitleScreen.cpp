/*
 * Draws the title picture and, over it, the menu cursor at the height of the selected entry.
 */
#include "flow/TitleScreen.h"

#include "core/StateHash.h"

#include "platform/Renderer.h"
#include "platform/TextureId.h"

void TitleScreen::init()
{
    sprite = &renderer.sprite();
    startSelected = true;
}

void TitleScreen::draw()
{
    // The sprite is null until init has run.
    if (sprite == nullptr)
        return;
    texture = &renderer.texture(TextureId::Title);
    sprite->draw(*texture, nullptr, nullptr, Untinted);

    texture = &renderer.texture(TextureId::Icon);
    const SourceRect cursor{0, 80, 16, 96};
    const DrawPos cursorPos{110.0f, startSelected ? 175.0f : 200.0f};
    sprite->draw(*texture, &cursor, &cursorPos, Untinted);
}

// Only the selection counts; pointers can differ between runs.
void TitleScreen::hashInto(StateHash& h) const { h.add(startSelected); }
