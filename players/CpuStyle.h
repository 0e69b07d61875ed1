#pragma once
#include <array>
#include <cstdint>

#include "core/CpuLevel.h"

// How a computer player of one strength thinks: how soon it answers what it
// sees, how often it misjudges, how keen it is on the others, and which of
// the strong players' ways it knows.
struct CpuStyle {
    // Where he drops beside bombs already ticking: never in any one's
    // blast, not in his own (so that a chain does not shut his way), or
    // wherever the chain pays.
    enum class Chains : uint8_t { Never, NotOwn, Seek };

    // Between a look at the field and the next.
    int32_t reactionMs;
    int32_t reactionJitterMs;
    // One plan in this many takes a worse choice than the best (0: never).
    int32_t misjudgeOneIn;
    // He reads one of the others' bombs in this many a cell short (0: none),
    // and whether he sees one of their blasts set off another of theirs.
    int32_t misreadOneIn;
    bool seesOthersChains;
    // What an enemy in a blast is worth, against a block's 1, and the item
    // that gives remote bombs, against a speed item's 3 (0: he leaves it).
    double enemyValue;
    double remoteItemValue;
    // One plan in this many hunts when nothing else is to be done; the
    // others wander (1: always hunts).
    int32_t huntOneIn;
    // How long he reckons another takes to set off his remote bomb once
    // he is in its lines.
    int32_t ownerReactionMs;
    // How long he takes, out of his remote bomb's lines with one of the
    // others in them, to press its button: a person's hand is no quicker.
    // Normal takes a person's full reaction, so that one who sees the trap
    // and turns at once still gets out; the strong are quicker.
    int32_t triggerMs;
    Chains chains;
    // Sets off his remote bomb as soon as one of the others is in its
    // lines; otherwise only once it has lain a while.
    bool snipes;
    // Shut in, a bomb kicked out of the way or the shield may still save him.
    bool kicksOutOfWay;
    bool shieldWhenShutIn;
    // He takes the item that gives mines (all his bombs are mines then, one
    // at a time), and lays them where the others walk.
    bool laysMines;
    // The strong players' ways: shutting a player in, mines in the passages,
    // walking through blasts while he blinks, and going after the one with
    // the most wins.
    bool boxesIn;
    bool minesInPassages;
    bool walksThroughBlasts;
    bool huntsLeader;
    // Lays his next remote bomb only once the last has gone off: a row of
    // them left lying is a web nobody can read.
    bool oneRemoteAtATime;
    // Once the hurry's bombs reach across the field he lays none: any bomb
    // lying then is set off early by one landing beside it, or walls him in.
    bool holdsFireInLastHurry;

    static const CpuStyle& of(CpuLevel level);
};

// By CpuLevel.
inline constexpr std::array<CpuStyle, CpuLevelCount> CpuStyles = {{
    {320,   200,   3,     2,     false, 0.25,  0.0,   8,     400,  450,  CpuStyle::Chains::Never,
     false, false, false, false, false, false, false, false, true, false},
    {110,  70,   0,    0,     true,  3.0,   1.0,   1,     200,  375, CpuStyle::Chains::NotOwn,
     true, true, true, false, false, false, false, false, true, true},
    {90,   50,   0,    0,     true, 3.5,  3.5,  1,    200,   200,  CpuStyle::Chains::Seek,
     true, true, true, false, true, true, true, true, false, false},
}};

inline const CpuStyle& CpuStyle::of(CpuLevel level)
{
    return CpuStyles[static_cast<std::size_t>(level) % CpuStyles.size()];
}
