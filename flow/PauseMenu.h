#pragma once
#include <cstdint>

#include "flow/MenuInput.h"

class FrameSounds;
class SpriteBatch;
class StateHash;

// The menu over a paused match: resume, back to the title, or quit, which
// asks once before it throws the match away.
class PauseMenu {
public:
    enum class Choice { None, Resume, Title, Quit };
    static constexpr int32_t Entries = 3;

    bool shown() const { return shown_; }
    void open();
    // The players' presses of this frame; what they chose, once they have.
    Choice update(const MenuPresses& presses, FrameSounds& sounds);
    // Over the field as it stood when the game was paused.
    void draw(SpriteBatch& batch) const;
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    Choice answerPrompt(const MenuPresses& presses, FrameSounds& sounds);

    bool shown_ = false;
    int32_t cursor_ = 0;
    // Quit was chosen: the menu asks whether to leave the match.
    bool asking_ = false;
    int32_t promptCursor_ = 1;
};
