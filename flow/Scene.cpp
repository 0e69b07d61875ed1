/*
 * Holds which screen the game is on and the list of steps between screens. change() tests a move
 * against that list through allowed(), while restore() sets the scene directly.
 */
#include "flow/Scene.h"

#include "core/StateHash.h"

#include <array>
#include <cassert>

namespace {

struct Step {
    SceneState from;
    SceneState to;
};

// Only listed pairs are allowed: no scene changes to itself, and Keys reaches Title through
// Options. The size must follow the list, since spare entries would be zero-filled and so allow
// Title to Title.
constexpr std::array<Step, 15> sceneTable = {{
    {SceneState::Title, SceneState::Intro},
    {SceneState::Intro, SceneState::Ready},
    {SceneState::Ready, SceneState::Play},
    {SceneState::Play, SceneState::Result},
    {SceneState::Result, SceneState::Intro},
    {SceneState::Result, SceneState::Champion},
    {SceneState::Champion, SceneState::Title},
    {SceneState::Title, SceneState::Options},
    {SceneState::Options, SceneState::Title},
    {SceneState::Options, SceneState::Keys},
    {SceneState::Keys, SceneState::Options},
    // Back to the title from the pause menu.
    {SceneState::Intro, SceneState::Title},
    {SceneState::Ready, SceneState::Title},
    {SceneState::Play, SceneState::Title},
    {SceneState::Result, SceneState::Title},
}};

}  // namespace

bool Scene::allowed(SceneState from, SceneState to)
{
    for (const Step& step : sceneTable) {
        if (step.from == from && step.to == to)
            return true;
    }
    return false;
}

void Scene::change(SceneState to)
{
    assert(allowed(state_, to) && "a scene change that the scene table does not have");
    state_ = to;
}

void Scene::hashInto(StateHash& h) const { h.add(state_); }
