/*
 * Drives four scripted players at random and counts what comes of it. beforeFrame() writes their
 * input into the script and notes the items lying on the field; afterFrame() compares that note,
 * the mines, the bombs and the audio log with what the frame left behind. The two must therefore
 * enclose exactly one frame, with its sounds already played and the clock not yet moved on.
 */
#include "support/SoakPlayers.h"

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "arena/Item.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/AudioLog.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/SoundEffectId.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

constexpr uint8_t Down = 0x80;

struct KeySetCodes {
    uint8_t left, right, up, down, bomb, detonate;
};

// Indexed by slot - 2: slots 0 and 1 are at joypads.
constexpr KeySetCodes keySetCodes[2] = {
    {KeyCode::A, KeyCode::D, KeyCode::W, KeyCode::S, KeyCode::R, KeyCode::F},
    {KeyCode::J, KeyCode::L, KeyCode::I, KeyCode::K, KeyCode::P, KeyCode::Semicolon},
};

}  // namespace

SoakPlayers::SoakPlayers(MatchState& match, InputScript& script, uint32_t seed, Drops drops)
    : match_(match), script_(script), drops_(drops), dice_(seed)
{}

// Both ends of the distribution are included, so this gives 0 to n - 1, and n must be at least 1.
int SoakPlayers::roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(dice_); }

// Walk one way for a while, now and then with a bomb or a trigger pull. A
// bomb is followed by a few steps away and a long walk back into it: the
// push that kicks.
void SoakPlayers::nextIntention(Hands& h, bool dropBombs)
{
    // Cleared on every call, so a bomb or trigger press lasts a single frame and the next one is a
    // new press.
    h.bomb = false;
    h.detonate = false;
    if (--h.framesLeft > 0)
        return;
    if (h.turnBack) {
        h.turnBack = false;
        // Swaps 1 with 2 and 3 with 4, the opposite ways. Direction is never 0 here, as turnBack
        // is set only for someone walking.
        h.direction = h.direction + (h.direction % 2 == 1 ? 1 : -1);
        h.framesLeft = 60;
        return;
    }
    // From 8 to 47 frames; a direction of 0 means standing still for that long.
    h.framesLeft = 8 + roll(40);
    h.direction = roll(5);
    h.bomb = dropBombs && roll(3) == 0;
    h.detonate = roll(3) == 0;
    if (h.bomb && h.direction != 0) {
        // Twenty frames away from the bomb, then the branch above walks back for sixty.
        h.turnBack = true;
        h.framesLeft = 20;
    }
}

void SoakPlayers::press(int slot, const Hands& h)
{
    if (slot < 2) {
        JoypadState& pad = script_.joypads[slot];
        // Starts from a blank state, so nothing of the last frame's input stays held.
        pad = JoypadState{};
        pad.x = h.direction == 1 ? -1000 : h.direction == 2 ? 1000 : 0;
        pad.y = h.direction == 3 ? -1000 : h.direction == 4 ? 1000 : 0;
        pad.buttons[0] = h.bomb ? Down : 0;
        pad.buttons[1] = h.detonate ? Down : 0;
        return;
    }
    const KeySetCodes& k = keySetCodes[slot - 2];
    script_.keys[k.left] = h.direction == 1 ? Down : 0;
    script_.keys[k.right] = h.direction == 2 ? Down : 0;
    script_.keys[k.up] = h.direction == 3 ? Down : 0;
    script_.keys[k.down] = h.direction == 4 ? Down : 0;
    script_.keys[k.bomb] = h.bomb ? Down : 0;
    script_.keys[k.detonate] = h.detonate ? Down : 0;
}

void SoakPlayers::layItems(int count)
{
    // The limit on tries ends the search on a crowded field, so fewer than count items may be
    // laid.
    for (int placed = 0, tries = 0; placed < count && tries < 1000; ++tries) {
        const int32_t col = roll(GridColumns);
        const int32_t row = roll(GridRows);
        if (match_.arena.grid.codeAt(col, row) != CellCode::Empty)
            continue;
        match_.arena.items.emplace_back(match_.arena.grid, col, row, static_cast<ItemType>(nextItemKind_));
        // Goes on from call to call and match to match, so the kinds come in turn rather than by
        // chance.
        nextItemKind_ = (nextItemKind_ + 1) % ItemKinds;
        ++placed;
    }
}

void SoakPlayers::beforeFrame(bool dropBombs)
{
    // The intro of each match arms the laying of items for its first frame of play.
    if (match_.scene.is(SceneState::Intro))
        itemsLaid_ = false;
    // Outside play the script is left alone, so the last presses stay held until play resumes or
    // releaseAll() is called.
    if (!match_.scene.is(SceneState::Play))
        return;
    if (!itemsLaid_ && drops_ == Drops::LaidOnField) {
        layItems(ItemsPerMatch);
        itemsLaid_ = true;
        framesInPlay_ = 0;
    }
    // More drops while the field thins out, as more blocks would break.
    if (++framesInPlay_ % 60 == 0 && drops_ == Drops::LaidOnField &&
        match_.arena.items.size() < static_cast<std::size_t>(ItemsPerMatch))
        layItems(1);
    for (int slot = 0; slot < 4; ++slot) {
        nextIntention(hands_[static_cast<std::size_t>(slot)], dropBombs);
        press(slot, hands_[static_cast<std::size_t>(slot)]);
    }
    // Items already burning are left out, so that their vanishing is not counted as taken.
    itemsBefore_.clear();
    for (const Item& item : match_.arena.items)
        if (!item.burning)
            itemsBefore_.push_back({item.col, item.row, item.type});
}

void SoakPlayers::afterFrame()
{
    // Taken: gone from the field while a player in play stands in its cell.
    for (const LyingItem& was : itemsBefore_) {
        // An item marked gone counts as missing even while its record is still in the list.
        bool still = false;
        for (const Item& item : match_.arena.items)
            still = still || (item.col == was.col && item.row == was.row && !item.gone);
        bool taker = false;
        for (const Player& p : match_.playerRoster.players)
            taker = taker || (p.inPlay && p.col == was.col && p.row == was.row);
        if (!still && taker)
            itemsTaken[static_cast<std::size_t>(was.type)] += 1;
    }
    itemsBefore_.clear();
    for (std::size_t i = 0; i < match_.playerRoster.players.size() && i < mineOutBefore_.size(); ++i) {
        // Counts the change from no mine to a mine out, not the frames it lies there.
        // mineOutBefore_ carries the last answer to the next frame.
        const bool mineOut = match_.fieldObjects.mineLaidBy(match_.playerRoster.players[i].id);
        if (mineOut && !mineOutBefore_[i])
            ++minesLaid;
        mineOutBefore_[i] = mineOut;
    }
    // A blast counts only at the tick its animation began, so a bomb still blasting from an
    // earlier tick is not counted again.
    const uint32_t now = Clock::tick();
    for (const Bomb& b : match_.fieldObjects.remoteBombs)
        remoteBlasts += b.phase == BombPhase::Blasting && b.animStart == now ? 1 : 0;
    for (const Bomb& b : match_.fieldObjects.mines)
        mineBlasts += b.phase == BombPhase::Blasting && b.animStart == now ? 1 : 0;
    kicks += AudioLog::soundCount(SoundEffect::BombKicked);
    hurryBombs += AudioLog::soundCount(SoundEffect::HurryBombFalls);
    // Emptied so that the next frame's counts start at zero; a test that wants this frame's sounds
    // must read them before this call.
    AudioLog::clear();
}

// Clears every joypad and key in the script, not only those that press() writes.
void SoakPlayers::releaseAll()
{
    for (JoypadState& pad : script_.joypads)
        pad = JoypadState{};
    for (uint8_t& key : script_.keys)
        key = 0;
}
