/*
 * Runs the pause menu and, on top of it, a prompt that must be answered before quitting. open puts
 * both in their starting state; update then takes one frame's presses and, while asking_ is set,
 * hands them to answerPrompt instead of the entries. The caller learns the outcome from the
 * returned Choice, None meaning the menu stays up. Resume, Title and Quit each clear shown_ before
 * returning.
 */
#include "flow/PauseMenu.h"

#include <array>

#include "core/FrameSounds.h"
#include "core/StateHash.h"
#include "flow/TextWriter.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "platform/TextureId.h"

namespace {

// The order is fixed by update, whose cases 0, 1 and 2 act on these entries.
constexpr std::array<const char*, PauseMenu::Entries> entryTexts = {"RESUME", "BACK TO THE TITLE", "QUIT"};
// Yes must stay first: answerPrompt takes 0 as quit and 1 as no.
constexpr std::array<const char*, 2> promptTexts = {"YES, QUIT", "NO, PLAY ON"};

// In img/menu.png: the dimming layer, the panel and the headings.
constexpr SourceRect DimLayer{0, 0, 320, 240};
constexpr SourceRect Panel{0, 240, 192, 352};
constexpr SourceRect PausedHeading{0, 352, 160, 376};
constexpr SourceRect QuitHeading{160, 376, 320, 400};
constexpr uint32_t DimColour = 0x99FFFFFFu;
constexpr DrawPos PanelPos{64.0f, 64.0f};
constexpr DrawPos HeadingPos{80.0f, 70.0f};
constexpr float FirstEntryY = 102.0f;
// The panel is 192 wide from x 64, so its centre is 64 + 96 = 160.
constexpr float CentreX = 160.0f;

constexpr uint32_t Chosen = 0xFFFFE060u;
constexpr uint32_t Unchosen = 0xFFB8B8C8u;
constexpr uint32_t Hint = 0xFF9090A8u;
// Along the panel's foot, under the entries.
constexpr float HintY = 158.0f;

}  // namespace

void PauseMenu::open()
{
    shown_ = true;
    cursor_ = 0;
    asking_ = false;
    // The prompt starts on the second answer, so a confirm without a move does not quit.
    promptCursor_ = 1;
}

PauseMenu::Choice PauseMenu::update(const MenuPresses& presses, FrameSounds& sounds)
{
    if (asking_)
        return answerPrompt(presses, sounds);
    bool resume = presses.escape;
    for (const MenuPresses::Slot& slot : presses.slots)
        resume = resume || slot.start || slot.back;
    // Checked before the entries, so a confirm in the same frame is dropped.
    if (resume) {
        shown_ = false;
        return Choice::Resume;
    }
    bool moved = false;
    const int32_t chosen = moveMenuCursor(presses, Entries, cursor_, moved);
    if (moved)
        sounds.effect(SoundEffect::MenuMove);
    switch (chosen) {
    case 0:
        shown_ = false;
        sounds.effect(SoundEffect::MenuConfirm);
        return Choice::Resume;
    case 1:
        shown_ = false;
        sounds.effect(SoundEffect::MenuConfirm);
        return Choice::Title;
    case 2:
        asking_ = true;
        // Set again, since a prompt left by going back may have its cursor on yes. The prompt
        // reads the next frame's presses, not this confirm.
        promptCursor_ = 1;
        sounds.effect(SoundEffect::MenuConfirm);
        return Choice::None;
    default: return Choice::None;
    }
}

PauseMenu::Choice PauseMenu::answerPrompt(const MenuPresses& presses, FrameSounds& sounds)
{
    bool back = presses.escape;
    for (const MenuPresses::Slot& slot : presses.slots)
        back = back || slot.back || slot.start;
    // Closes the prompt alone: the menu stays shown with cursor_ still on the quit entry, and
    // Start does not resume from here.
    if (back) {
        asking_ = false;
        return Choice::None;
    }
    bool moved = false;
    const int32_t chosen = moveMenuCursor(presses, static_cast<int32_t>(promptTexts.size()), promptCursor_, moved);
    if (moved)
        sounds.effect(SoundEffect::MenuMove);
    if (chosen == 0) {
        shown_ = false;
        return Choice::Quit;
    }
    if (chosen == 1)
        asking_ = false;
    return Choice::None;
}

void PauseMenu::draw(SpriteBatch& batch) const
{
    const Texture& menu = renderer.picture(TextureId::Menu);
    const Texture& font = renderer.texture(TextureId::Font);
    batch.draw(menu, &DimLayer, nullptr, DimColour);
    batch.draw(menu, &Panel, &PanelPos, Untinted);
    batch.draw(menu, asking_ ? &QuitHeading : &PausedHeading, &HeadingPos, Untinted);
    // The prompt takes the place of both the entries and the hint.
    if (asking_) {
        TextWriter::writeCentred(batch, font, CentreX, FirstEntryY, "LEAVE THIS MATCH?", Unchosen);
        for (std::size_t i = 0; i < promptTexts.size(); ++i)
            TextWriter::writeCentred(batch, font, CentreX, FirstEntryY + 20.0f + 14.0f * static_cast<float>(i),
                                     promptTexts[i], static_cast<int32_t>(i) == promptCursor_ ? Chosen : Unchosen);
        return;
    }
    for (std::size_t i = 0; i < entryTexts.size(); ++i)
        TextWriter::writeCentred(batch, font, CentreX, FirstEntryY + 16.0f * static_cast<float>(i), entryTexts[i],
                                 static_cast<int32_t>(i) == cursor_ ? Chosen : Unchosen);
    TextWriter::writeCentred(batch, font, CentreX, HintY, "ESCAPE OR START: RESUME", Hint);
}

void PauseMenu::hashInto(StateHash& h) const { h.add(shown_, cursor_, asking_, promptCursor_); }
