#include "flow/TitleScreen.h"

#include "core/StateHash.h"

#include "platform/Renderer.h"
#include "platform/TextureId.h"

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
    texture = &renderer.texture(TextureId::Title);
    sprite->draw(*texture, nullptr, nullptr, Untinted);

    texture = &renderer.texture(TextureId::Icon);
    const SourceRect arrow{0, 80, 16, 96};
    // Beside the entries' text, which stands 20 pixels apart from y = 166.
    const DrawPos arrowPos{110.0f, 165.0f + 20.0f * static_cast<float>(cursor)};
    sprite->draw(*texture, &arrow, &arrowPos, Untinted);
}

void TitleScreen::hashInto(StateHash& h) const { h.add(cursor, tunePending); }
