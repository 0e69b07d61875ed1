/*
 * Lets a person give the actions of one key set other keys, writing straight into the options
 * passed in. After open has picked the set, update works in one of two ways, told apart by
 * waiting_: it moves the cursor over the rows, or it looks for a newly pressed key and hands it to
 * takeKey. The outcome stays in said_, which draw turns into the line under the rows. A row below
 * Actions is also an action's number, so the rows, actionNames and both keyOf functions must keep
 * the same order.
 */
#include "flow/KeysScreen.h"

#include <string>

#include "core/FrameSounds.h"
#include "core/GameOptions.h"
#include "core/KeyNames.h"
#include "core/StateHash.h"
#include "flow/TextWriter.h"
#include "platform/InputState.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "platform/TextureId.h"

namespace {

// By the order of a KeySet's fields.
constexpr std::array<const char*, KeysScreen::Actions> actionNames = {"UP", "LEFT", "DOWN", "RIGHT", "BOMB", "TRIGGER"};

// Gives a reference, so that takeKey can write through it. The action is not checked and must lie
// from 0 to Actions - 1; the cursor on RestoreRow or BackRow would read past the array.
uint8_t& keyOf(KeySet& set, int32_t action)
{
    uint8_t* const keys[] = {&set.up, &set.left, &set.down, &set.right, &set.bomb, &set.detonate};
    return *keys[action];
}

uint8_t keyOf(const KeySet& set, int32_t action)
{
    const uint8_t keys[] = {set.up, set.left, set.down, set.right, set.bomb, set.detonate};
    return keys[action];
}

// In img/menu.png.
constexpr SourceRect KeysHeading{0, 376, 160, 400};
constexpr DrawPos HeadingPos{80.0f, 6.0f};
constexpr float LabelX = 40.0f;
constexpr float ValueX = 280.0f;
constexpr float FirstRowY = 58.0f;
constexpr float RowStep = 16.0f;
constexpr uint32_t Chosen = 0xFFFFE060u;
constexpr uint32_t Unchosen = 0xFFD0D0E0u;
constexpr uint32_t Warning = 0xFFFF8060u;
constexpr uint32_t Hint = 0xFF9090A8u;

}  // namespace

void KeysScreen::open(int32_t keySet)
{
    set_ = keySet;
    cursor_ = 0;
    waiting_ = false;
    said_ = Said::Nothing;
}

KeysScreen::Choice KeysScreen::update(const MenuPresses& presses, const InputState& in, GameOptions& options,
                                      FrameSounds& sounds)
{
    // The menu is not moved while waiting, so cursor_ still names the action when the key arrives.
    if (waiting_) {
        // Escape gives up; any other key newly down is the one.
        if (presses.escape) {
            waiting_ = false;
            said_ = Said::Nothing;
        } else {
            // If several keys go down in the same frame, the one with the lowest code is taken.
            for (int code = 1; code < 256; ++code) {
                const auto c = static_cast<uint8_t>(code);
                // A key counts only if it was up in the frame before. One without a name is passed
                // over, as draw shows keys by their names.
                if (c != KeyCode::WindowBack && isDown(in.keyState[c]) && !isDown(keysBefore_[c]) &&
                    !keyName(c).empty()) {
                    takeKey(c, options, sounds);
                    break;
                }
            }
        }
        // Renewed on each waiting frame, so a key held from before counts once it is let go and
        // pressed again.
        keysBefore_ = std::to_array(in.keyState);
        return Choice::None;
    }
    bool back = presses.escape;
    for (const MenuPresses::Slot& slot : presses.slots)
        back = back || slot.back;
    if (back) {
        sounds.effect(SoundEffect::MenuConfirm);
        return Choice::Back;
    }
    bool moved = false;
    const int32_t chosen = moveMenuCursor(presses, Rows, cursor_, moved);
    if (moved) {
        said_ = Said::Nothing;
        sounds.effect(SoundEffect::MenuMove);
    }
    if (chosen < 0)
        return Choice::None;
    sounds.effect(SoundEffect::MenuConfirm);
    if (chosen == BackRow)
        return Choice::Back;
    if (chosen == RestoreRow) {
        // Only the open set is restored; the other keeps its keys.
        options.keys[static_cast<std::size_t>(set_)] = keySets[set_];
        said_ = Said::Restored;
        return Choice::None;
    }
    waiting_ = true;
    said_ = Said::PressAKey;
    // The key that confirmed the row may still be down. Noting it here keeps the next frame from
    // taking it as the new key.
    keysBefore_ = std::to_array(in.keyState);
    return Choice::None;
}

void KeysScreen::takeKey(uint8_t code, GameOptions& options, FrameSounds& sounds)
{
    // Waiting ends even if the key is refused; the action then keeps its old key and its row must
    // be chosen again.
    waiting_ = false;
    for (int32_t s = 0; s < static_cast<int32_t>(options.keys.size()); ++s) {
        for (int32_t a = 0; a < Actions; ++a) {
            // The action's own place is skipped, so pressing the key it already has is accepted.
            // The same key on another action, in this set or the other, is refused.
            if ((s == set_ && a == cursor_) || keyOf(options.keys[static_cast<std::size_t>(s)], a) != code)
                continue;
            takenSet_ = s;
            takenAction_ = a;
            said_ = Said::Taken;
            sounds.effect(SoundEffect::MenuMove);
            return;
        }
    }
    keyOf(options.keys[static_cast<std::size_t>(set_)], cursor_) = code;
    said_ = Said::Set;
    sounds.effect(SoundEffect::MenuConfirm);
}

void KeysScreen::draw(SpriteBatch& batch, const GameOptions& options) const
{
    const Texture& font = renderer.texture(TextureId::Font);
    batch.draw(renderer.picture(TextureId::Options), nullptr, nullptr, Untinted);
    batch.draw(renderer.picture(TextureId::Menu), &KeysHeading, &HeadingPos, Untinted);
    const KeySet& keys = options.keys[static_cast<std::size_t>(set_)];
    TextWriter::writeCentred(batch, font, 160.0f, 40.0f, set_ == 0 ? "KEY SET 1" : "KEY SET 2", Unchosen);
    for (int32_t i = 0; i < Rows; ++i) {
        // The two rows after the actions stand 8 lower: row 5 is at y 138, row 6 at 162 instead of
        // 154.
        const float y = FirstRowY + RowStep * static_cast<float>(i) + (i >= Actions ? 8.0f : 0.0f);
        const uint32_t colour = i == cursor_ ? Chosen : Unchosen;
        if (i < Actions) {
            TextWriter::write(batch, font, LabelX, y, actionNames[static_cast<std::size_t>(i)], colour);
            // The width is taken off ValueX, so all names end at the same right edge.
            const std::string_view name = waiting_ && i == cursor_ ? std::string_view("...") : keyName(keyOf(keys, i));
            TextWriter::write(batch, font, ValueX - static_cast<float>(TextWriter::width(name)), y, name, colour);
        } else {
            TextWriter::write(batch, font, LabelX, y, i == RestoreRow ? "RESTORE THE DEFAULTS" : "BACK", colour);
        }
    }
    std::string line;
    uint32_t colour = Hint;
    switch (said_) {
    case Said::Nothing: line = "FIRST BUTTON: CHANGE   SECOND: BACK"; break;
    case Said::PressAKey: line = "PRESS THE NEW KEY   ESCAPE: KEEP THE OLD"; break;
    case Said::Taken:
        line = "TAKEN: SET " + std::to_string(takenSet_ + 1) + " " +
               actionNames[static_cast<std::size_t>(takenAction_)] + " HAS IT";
        colour = Warning;
        break;
    case Said::Set: line = "SET"; break;
    case Said::Restored: line = "THE DEFAULT KEYS ARE BACK"; break;
    }
    TextWriter::writeCentred(batch, font, 160.0f, 212.0f, line, colour);
}

void KeysScreen::hashInto(StateHash& h) const
{
    h.add(set_, cursor_, waiting_, said_, takenSet_, takenAction_, keysBefore_);
}
