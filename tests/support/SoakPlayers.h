#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "arena/ItemType.h"
#include "platform/InputDevices.h"

struct MatchState;

// Four players who push buttons at random through the scripted devices (two
// joypads, then the two key sets), and who use what the field offers: they
// walk back into their own bombs until they kick them, pull the trigger, and
// find every kind of item on the field. What they did is counted.
class SoakPlayers {
public:
    static constexpr int ItemKinds = 10;
    // Items laid on free cells when a match begins, as broken blocks would leave them.
    static constexpr int ItemsPerMatch = 20;

    // Where the items they find come from: laid by them on free cells as each
    // match begins and as the field thins out, so that every kind is found
    // often; or only from the blocks that break, so that the session is one
    // that its replay plays again.
    enum class Drops { LaidOnField, FromBlocksOnly };

    // They read what became of the items in `match`, and lay them there.
    SoakPlayers(MatchState& match, InputScript& script, uint32_t seed, Drops drops = Drops::LaidOnField);

    // Before each frame. Players who drop no bombs leave the match to the hurry.
    void beforeFrame(bool dropBombs);
    // After each frame, to count what happened in it.
    void afterFrame();
    // Everybody lets go: the script's buttons all up.
    void releaseAll();

    std::array<long, ItemKinds> itemsTaken{};
    long kicks = 0;
    long remoteBlasts = 0;
    long minesLaid = 0;
    long mineBlasts = 0;
    long hurryBombs = 0;

private:
    struct Hands {
        int direction = 0;  // 0 stands still; 1..4 left, right, up, down
        int framesLeft = 0;
        bool turnBack = false;
        bool bomb = false;
        bool detonate = false;
    };
    struct LyingItem {
        int32_t col;
        int32_t row;
        ItemType type;
    };

    int roll(int n);
    void nextIntention(Hands& h, bool dropBombs);
    void press(int slot, const Hands& h);
    void layItems(int count);

    MatchState& match_;
    InputScript& script_;
    Drops drops_;
    std::mt19937 dice_;
    std::array<Hands, 4> hands_{};
    std::vector<LyingItem> itemsBefore_;
    std::array<bool, 4> mineOutBefore_{};
    bool itemsLaid_ = false;
    long framesInPlay_ = 0;
    int nextItemKind_ = 0;
};
