#pragma once
#include <array>
#include <cstdint>

#include "flow/MenuInput.h"

class FrameSounds;
class SpriteBatch;
class StateHash;
struct GameOptions;
struct InputState;

// One key set's keys: pick an action, press the key it is to have. A key
// that another action of either set has is refused, with a word why.
class KeysScreen {
public:
    static constexpr int32_t Actions = 6;
    static constexpr int32_t RestoreRow = Actions;
    static constexpr int32_t BackRow = Actions + 1;
    static constexpr int32_t Rows = Actions + 2;
    enum class Choice { None, Back };
    // What the last step did, for the line under the keys.
    enum class Said { Nothing, PressAKey, Taken, Set, Restored };

    void open(int32_t keySet);
    // `inputs` holds this frame's keyboard, where the new key is looked for.
    Choice update(const MenuPresses& presses, const InputState& inputs, GameOptions& options, FrameSounds& sounds);
    void draw(SpriteBatch& batch, const GameOptions& options) const;
    int32_t keySet() const { return set_; }
    bool waitingForKey() const { return waiting_; }
    Said said() const { return said_; }
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    void takeKey(uint8_t code, GameOptions& options, FrameSounds& sounds);

    int32_t set_ = 0;
    int32_t cursor_ = 0;
    bool waiting_ = false;
    Said said_ = Said::Nothing;
    // Who holds a refused key: the set and the action.
    int32_t takenSet_ = 0;
    int32_t takenAction_ = 0;
    // The keyboard as it was, so that only a key pressed now is taken.
    std::array<uint8_t, 256> keysBefore_{};
};
