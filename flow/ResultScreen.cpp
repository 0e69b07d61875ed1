/*
 * Draws the end of a match in two layers: the outcome banner with the winner's face, then the menu
 * with its cursor. init() must come first, since both halves draw nothing while sprite is null.
 * Each half points the shared texture field at what it draws next, so nothing in it carries over
 * from one draw to another.
 */
#include "flow/ResultScreen.h"

#include "core/StateHash.h"

#include "core/Seating.h"
#include "platform/Renderer.h"
#include "platform/TextureId.h"
#include "players/PlayerRoster.h"

void ResultScreen::init()
{
    sprite = &renderer.sprite();
    texture = &renderer.texture(TextureId::Win);
    continueSelected = true;
}

void ResultScreen::draw(const PlayerRoster& roster, const Seating& seating)
{
    drawOutcome(roster, seating);
    drawMenu();
}

void ResultScreen::drawOutcome(const PlayerRoster& roster, const Seating& seating)
{
    if (sprite == nullptr)
        return;
    const int32_t winner = roster.winner();
    texture = &renderer.picture(TextureId::Win);
    const SourceRect banner = winner == PlayerRoster::NoWinner ? SourceRect{0, 64, 128, 128}
                                                               : SourceRect{0, 0, 128, 64};
    // Below the status bar, whose icons and plates end at y = 30.
    const DrawPos bannerPos{96.0f, 34.0f};
    sprite->draw(*texture, &banner, &bannerPos, Untinted);

    // A number outside the seated players gets no face. Faces lie side by side, 16 pixels wide:
    // winner 2 takes x 32 to 48.
    if (winner >= 0 && winner < seating.totalPlayers) {
        texture = &renderer.texture(TextureId::Icon);
        const SourceRect face{16 * winner, 96, 16 * winner + 16, 120};
        const DrawPos facePos{101.0f, 55.0f};
        sprite->draw(*texture, &face, &facePos, Untinted);
    }
}

void ResultScreen::drawMenu()
{
    if (sprite == nullptr)
        return;
    texture = &renderer.picture(TextureId::Conti);
    const DrawPos menuPos{128.0f, 130.0f};
    sprite->draw(*texture, nullptr, &menuPos, Untinted);

    texture = &renderer.texture(TextureId::Icon);
    const SourceRect cursor{0, 80, 16, 96};
    const DrawPos cursorPos{133.0f, continueSelected ? 156.0f : 174.0f};
    sprite->draw(*texture, &cursor, &cursorPos, Untinted);
}

// The two pointers stay out of the digest, as addresses differ between runs and machines.
void ResultScreen::hashInto(StateHash& h) const { h.add(continueSelected); }
