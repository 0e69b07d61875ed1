#include "flow/MatchState.h"

#include "core/StateHash.h"

namespace {

void addPads(StateHash& h, const JoypadState (&pads)[4])
{
    for (const JoypadState& pad : pads)
        h.add(pad.x, pad.y, pad.buttons);
}

void addLatches(StateHash& h, const ButtonLatch (&latches)[4])
{
    for (const ButtonLatch& latch : latches)
        h.add(latch.down, latch.armed);
}

}  // namespace

uint64_t MatchState::hash() const
{
    StateHash h;
    // The grid first, where it has always stood, so that older replays' digests still hold.
    h.add(arena.grid, random, arena, fieldObjects, playerRoster, cpuPlayers, scene, matchClock, titleScreen, stageIntro,
          resultScreen, matchCount);
    addPads(h, inputs.joyState);
    addPads(h, inputs.recordJoyState);
    h.add(inputs.keyState);
    addLatches(h, inputs.buttonA);
    addLatches(h, inputs.buttonB);
    addLatches(h, inputs.toggle);
    h.add(inputs.menuLatchesPending);
    return h.value();
}
