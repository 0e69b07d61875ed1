#pragma once
#include <cstdint>

#include "flow/MenuInput.h"

class FrameSounds;
class SpriteBatch;
class StateHash;
struct GameOptions;

// The options screen from the title: the volumes, the wins that take the
// championship, the computer players' strength, full screen or window, and
// the way to each key set's keys.
class OptionsScreen {
public:
    enum class Row : int32_t { Music, Effects, WinsNeeded, CpuStrength, Screen, KeySet1, KeySet2, Back };
    static constexpr int32_t Rows = 8;
    enum class Choice { None, Back, KeySet1, KeySet2 };

    void open() { cursor_ = 0; }
    // Up and down pick a row, left and right (or the first button) change it.
    Choice update(const MenuPresses& presses, GameOptions& options, FrameSounds& sounds);
    void draw(SpriteBatch& batch, const GameOptions& options) const;
    Row row() const { return static_cast<Row>(cursor_); }
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    // One step of the row's value, wrapping where a list of choices would.
    static void change(Row row, int32_t step, GameOptions& options, FrameSounds& sounds);

    int32_t cursor_ = 0;
};
