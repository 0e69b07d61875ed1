/*
 * Folds the session into one 64-bit digest, so that two runs can be compared by a single number.
 * Objects go in whole, while plain structs such as inputs, seating and options are listed field by
 * field, so a field added to one of those counts only once it is named here. The same fields must
 * go in on both sides for two digests to agree.
 */
#include "flow/MatchState.h"

#include "core/StateHash.h"

namespace {

// Taken by reference, so only an array of exactly four pads compiles.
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

// sounds and trace stay out: they are a frame's output.
uint64_t MatchState::hash() const
{
    StateHash h;
    // The grid first, where it has always stood, so that older replays' digests still hold.
    h.add(arena.grid, random, arena, fieldObjects, playerRoster, cpuPlayers, scene, matchClock, titleScreen, stageIntro,
          resultScreen, matchCount, time, pause, optionsScreen, keysScreen, championScreen);
    addPads(h, inputs.joyState);
    addPads(h, inputs.recordJoyState);
    h.add(inputs.keyState);
    addLatches(h, inputs.buttonA);
    addLatches(h, inputs.buttonB);
    addLatches(h, inputs.toggle);
    addLatches(h, inputs.sideways);
    addLatches(h, inputs.start);
    h.add(inputs.escape.down, inputs.escape.armed, inputs.windowBack.down, inputs.windowBack.armed,
          inputs.screenSwitch.down, inputs.screenSwitch.armed);
    h.add(inputs.menuLatchesPending);
    h.add(seating.totalPlayers, seating.joypadCount, seating.keyboardPlayers, seating.computerPlayers);
    h.add(demo.running, demo.timing, demo.quietSince, demo.resultSeen, demo.resultSince, demo.seating.totalPlayers,
          demo.seating.joypadCount, demo.seating.keyboardPlayers, demo.seating.computerPlayers, demo.level);
    h.add(options.musicVolume, options.effectsVolume, options.winsNeeded, options.fullScreen, options.cpuLevel);
    for (const KeySet& set : options.keys)
        h.add(set.up, set.left, set.down, set.right, set.bomb, set.detonate);
    return h.value();
}
