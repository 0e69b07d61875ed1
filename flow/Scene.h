#pragma once
#include <cstdint>

class StateHash;

enum class SceneState : int32_t {
    Title = 0,
    Intro = 1,
    Ready = 2,
    Play = 3,
    Result = 4,
    Options = 5,
    Keys = 6,
    Champion = 7,
};

// Which screen the game shows. Only the frame step moves it on, and only
// along the scene table: title, intro, countdown, play, result, and from the
// result to the next intro or to the champion; the title's options and their
// keys; and back to the title from a paused match or the champion.
class Scene {
public:
    SceneState current() const { return state_; }
    bool is(SceneState state) const { return state_ == state; }
    // One step along the table; any other step is a fault of the caller.
    void change(SceneState to);
    // Puts the game in a scene as it was saved, whatever came before.
    void restore(SceneState state) { state_ = state; }
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    static bool allowed(SceneState from, SceneState to);

private:
    SceneState state_ = SceneState::Title;
};
