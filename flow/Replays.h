#pragma once
#include <cstdint>
#include <string>

#include "flow/ReplayHeader.h"
#include "platform/InputDevices.h"

struct MatchState;
struct Seating;
struct GameOptions;

// Sessions as replays: the start both a session and its replay share, and
// the frame step that both run, reading only the frame's inputs and tick.
class Replays {
public:
    // The header for a session about to start with the chosen players.
    static ReplayHeader headerFor(const std::string& gameVersion, const Seating& seating, const GameOptions& options,
                                  uint32_t gameSeed, uint32_t startTick);
    // Puts the match where every session starts: the title, with the
    // header's players and dice.
    static void startSession(MatchState& match, const ReplayHeader& header);
    // One frame, a function of the state, its inputs and its tick; then
    // what it asked to be heard is played. False when it could not be drawn
    // and so moved nothing on.
    static bool step(MatchState& match, const InputScript& inputs, uint32_t tick);
    // The same frame, with what it asked to be heard left in the match's
    // sounds: a session that plays frames again decides what is heard.
    static bool stepUnheard(MatchState& match, const InputScript& inputs, uint32_t tick);
    // Plays the file headless as fast as it can and checks every digest;
    // prints the outcome and returns the exit status: 0 verified, 1 a digest
    // differs, 2 the file is no replay of this version or is damaged.
    // Plays on `ending` when given, which then holds where the replay ended.
    static int verify(const std::string& path, const std::string& gameVersion, MatchState* ending = nullptr);
    // Where replays are kept: $XDG_DATA_HOME/blastpit/replays, by default
    // under ~/.local/share; empty when neither is known.
    static std::string folder();
};
