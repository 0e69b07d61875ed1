/*
 * Runs the options screen as a list of rows over the GameOptions it is handed. A frame's presses
 * go through update, which applies sideways steps first, then leaves if asked to, and only then
 * moves the cursor and acts on a confirm. change writes straight into the options, so there is no
 * cancel: leaving keeps what was set. The Row values tie it together, indexing the labels and
 * deciding which value is shown and changed.
 */
#include "flow/OptionsScreen.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/FrameSounds.h"
#include "core/GameOptions.h"
#include "core/StateHash.h"
#include "flow/TextWriter.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "platform/TextureId.h"

namespace {

// In Row's order, since draw looks a label up by row number; a new row needs its place here, in
// Row and in Rows.
constexpr std::array<const char*, OptionsScreen::Rows> labels = {
    "MUSIC", "EFFECTS", "WINS FOR THE CUP", "CPU STRENGTH", "SCREEN", "KEYS OF SET 1", "KEYS OF SET 2", "BACK",
};

// In img/menu.png.
constexpr SourceRect OptionsHeading{160, 352, 320, 376};
constexpr DrawPos HeadingPos{80.0f, 6.0f};
constexpr float LabelX = 32.0f;
constexpr float ValueX = 288.0f;
constexpr float FirstRowY = 46.0f;
constexpr float RowStep = 20.0f;
// By CpuLevel.
constexpr std::array<const char*, CpuLevelCount> strengthTexts = {"< EASY >", "< NORMAL >", "< HARD >"};
constexpr uint32_t Chosen = 0xFFFFE060u;
constexpr uint32_t Unchosen = 0xFFD0D0E0u;
constexpr uint32_t Hint = 0xFF9090A8u;

std::string valueText(OptionsScreen::Row row, const GameOptions& o)
{
    switch (row) {
    case OptionsScreen::Row::Music: return "< " + std::to_string(o.musicVolume) + " >";
    case OptionsScreen::Row::Effects: return "< " + std::to_string(o.effectsVolume) + " >";
    case OptionsScreen::Row::WinsNeeded:
        return o.winsNeeded == GameOptions::Endless ? "< ENDLESS >" : "< " + std::to_string(o.winsNeeded) + " >";
    case OptionsScreen::Row::CpuStrength: return strengthTexts[static_cast<std::size_t>(o.cpuLevel) % CpuLevelCount];
    case OptionsScreen::Row::Screen: return o.fullScreen ? "< FULL SCREEN >" : "< WINDOW >";
    case OptionsScreen::Row::KeySet1:
    case OptionsScreen::Row::KeySet2: return ">";
    case OptionsScreen::Row::Back: break;
    }
    return {};
}

}  // namespace

void OptionsScreen::change(Row row, int32_t step, GameOptions& o, FrameSounds& sounds)
{
    switch (row) {
    // Volumes stop at their ends instead of wrapping, yet a step against the end is still heard.
    case Row::Music: o.musicVolume = std::clamp(o.musicVolume + step, 0, GameOptions::MaxVolume); break;
    case Row::Effects: o.effectsVolume = std::clamp(o.effectsVolume + step, 0, GameOptions::MaxVolume); break;
    case Row::WinsNeeded: {
        // Endless, then 1 to 9, round and round.
        constexpr int32_t choices = GameOptions::MostWinsNeeded + 1;
        // With ten choices, right from 9 gives (9 + 1 + 10) % 10 = 0, and left from 0 gives 9.
        o.winsNeeded = (o.winsNeeded + step + choices) % choices;
        break;
    }
    case Row::CpuStrength:
        o.cpuLevel = static_cast<CpuLevel>((static_cast<int32_t>(o.cpuLevel) + step + CpuLevelCount) % CpuLevelCount);
        break;
    // Two states only, so either direction flips it.
    case Row::Screen: o.fullScreen = !o.fullScreen; break;
    case Row::KeySet1:
    case Row::KeySet2:
    // No value to change, so a sideways push returns before the sound.
    case Row::Back: return;
    }
    // Heard at the volume just set, so the players hear what they chose.
    sounds.effect(SoundEffect::MenuMove);
}

OptionsScreen::Choice OptionsScreen::update(const MenuPresses& presses, GameOptions& options, FrameSounds& sounds)
{
    bool back = presses.escape;
    for (const MenuPresses::Slot& slot : presses.slots) {
        back = back || slot.back;
        // Uses the row the cursor stood on before this frame's moves; pushes from several slots
        // are applied in turn.
        if (slot.horizontal != 0)
            change(row(), slot.horizontal, options, sounds);
    }
    if (back) {
        sounds.effect(SoundEffect::MenuConfirm);
        return Choice::Back;
    }
    bool moved = false;
    const int32_t chosen = moveMenuCursor(presses, Rows, cursor_, moved);
    if (moved)
        sounds.effect(SoundEffect::MenuMove);
    if (chosen < 0)
        return Choice::None;
    switch (static_cast<Row>(chosen)) {
    case Row::KeySet1: sounds.effect(SoundEffect::MenuConfirm); return Choice::KeySet1;
    case Row::KeySet2: sounds.effect(SoundEffect::MenuConfirm); return Choice::KeySet2;
    case Row::Back: sounds.effect(SoundEffect::MenuConfirm); return Choice::Back;
    // A confirm steps forward like a push to the right, but on the row reached after this frame's
    // moves.
    default: change(static_cast<Row>(chosen), 1, options, sounds); return Choice::None;
    }
}

void OptionsScreen::draw(SpriteBatch& batch, const GameOptions& options) const
{
    const Texture& font = renderer.texture(TextureId::Font);
    batch.draw(renderer.picture(TextureId::Options), nullptr, nullptr, Untinted);
    batch.draw(renderer.picture(TextureId::Menu), &OptionsHeading, &HeadingPos, Untinted);
    for (int32_t i = 0; i < Rows; ++i) {
        // Eight rows from 46 in steps of 20 put the last at 186, clear of the hint at 212.
        const float y = FirstRowY + RowStep * static_cast<float>(i);
        const uint32_t colour = i == cursor_ ? Chosen : Unchosen;
        TextWriter::write(batch, font, LabelX, y, labels[static_cast<std::size_t>(i)], colour);
        const std::string value = valueText(static_cast<Row>(i), options);
        TextWriter::write(batch, font, ValueX - static_cast<float>(TextWriter::width(value)), y, value, colour);
    }
    TextWriter::writeCentred(batch, font, 160.0f, 212.0f, "LEFT / RIGHT CHANGES   BACK: SECOND BUTTON", Hint);
}

// The options themselves are added by MatchState::hash.
void OptionsScreen::hashInto(StateHash& h) const { h.add(cursor_); }
