/*
 * Keeps the champion's index, wins and crowning tick, and lets the time since that tick decide
 * when the screen may end; crown sets all three, so it comes before update and draw.
 */
#include "flow/ChampionScreen.h"

#include <string>

#include "core/StateHash.h"
#include "flow/TextWriter.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "platform/TextureId.h"

namespace {

constexpr DrawPos FacePos{152.0f, 96.0f};
constexpr uint32_t Gold = 0xFFFFE060u;
constexpr uint32_t Cream = 0xFFFFF4C0u;
// A press in the first second is one meant for the result screen.
constexpr int32_t DeafMs = 1000;

}  // namespace

void ChampionScreen::crown(int32_t playerIndex, int32_t wins, uint32_t now)
{
    champion_ = playerIndex;
    wins_ = wins;
    since_ = now;
}

bool ChampionScreen::update(const MenuPresses& presses, uint32_t now) const
{
    const int32_t shown = ticksBetween(since_, now);
    // The limit is tested before any press, so the screen ends by itself. A press at 999 ms is
    // dropped, one at 1000 ms counts, and at 10000 ms no press is needed.
    if (shown >= ShownMs)
        return true;
    if (shown < DeafMs)
        return false;
    bool pressed = presses.escape;
    for (const MenuPresses::Slot& slot : presses.slots)
        pressed = pressed || slot.confirm || slot.back || slot.start;
    return pressed;
}

void ChampionScreen::draw(SpriteBatch& batch) const
{
    batch.draw(renderer.picture(TextureId::Champion), nullptr, nullptr, Untinted);
    // The faces in img/icon.png, one a player.
    const SourceRect face{16 * champion_, 96, 16 * champion_ + 16, 120};
    // Champion 2 takes the source from x 32 to 48.
    batch.draw(renderer.texture(TextureId::Icon), &face, &FacePos, Untinted);
    const Texture& font = renderer.texture(TextureId::Font);
    // The index counts from 0, the name on screen from 1.
    TextWriter::writeCentred(batch, font, 160.0f, 138.0f, "PLAYER " + std::to_string(champion_ + 1), Gold);
    TextWriter::writeCentred(batch, font, 160.0f, 150.0f,
                             std::to_string(wins_) + (wins_ == 1 ? " WIN" : " WINS") + " TAKE THE CUP", Cream);
}

void ChampionScreen::hashInto(StateHash& h) const { h.add(champion_, wins_, since_); }
