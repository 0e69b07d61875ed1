#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "core/Timings.h"
#include "field/BombKind.h"

struct CpuSight;

// What a computer player sees of the field: what a person reads off the
// screen, nothing more. Items hidden in blocks, the random draws to come and
// the other players' counters stay out of it.
class CpuView {
public:
    // A time that no fuse will reach: bombs that only go off when set off.
    static constexpr int32_t Never = 1 << 29;

    struct SeenBomb {
        int32_t col = 0;
        int32_t row = 0;
        int32_t range = 0;
        int32_t owner = 0;
        BombKind kind = BombKind::Normal;
        bool blasting = false;
        // Milliseconds until its fuse runs out (Never for remote bombs and
        // mines), and since it was dropped.
        int32_t fuseLeftMs = Never;
        int32_t ageMs = 0;
        bool armed = false;
        // A hurry bomb still on its way down: nothing sets it off yet.
        bool inAir = false;
        // While blasting: the cells it covers and how long it still burns.
        std::array<int32_t, 4> armLength{};
        int32_t blastLeftMs = 0;
    };

    struct Figure {
        int32_t id = 0;
        int32_t col = 0;
        int32_t row = 0;
        double x = 0.0;
        double y = 0.0;
        // Still walking the field: not caught, not out.
        bool alive = false;
        // The matches he has won, as the status bar shows them.
        int32_t wins = 0;
    };

    // The own player as he knows himself.
    struct Self {
        double speed = timing::StartSpeed;
        bool slowed = false;
        int32_t blastRange = 2;
        int32_t bombsOnField = 0;
        int32_t bombCapacity = 1;
        BombKind bombKind = BombKind::Normal;
        bool mineOut = false;
        bool canKick = false;
        bool hasShield = false;
        // How long the blinking after a spent shield (or the start) still lasts.
        int32_t invincibleLeftMs = 0;
    };

    // With room for a bomb in every cell and every player and ghost, so
    // that reading the field allocates nothing.
    CpuView();

    // Reads the field as it stands now. msPerFrame turns the visible fall of
    // a hurry bomb into the time until it lands.
    void capture(const CpuSight& sight, int32_t selfId, int32_t msPerFrame);

    // Cells are numbered as the grid stores them, column by column.
    static constexpr int32_t cellAt(int32_t col, int32_t row) { return col * GridRows + row; }
    static constexpr int32_t columnOf(int32_t cell) { return cell / GridRows; }
    static constexpr int32_t rowOf(int32_t cell) { return cell % GridRows; }

    CellCode code(int32_t cell) const { return codes[static_cast<std::size_t>(cell)]; }
    const Figure* player(int32_t id) const;
    // A number that changes when a bomb, a blast or an item comes or goes.
    uint32_t look() const;

    std::array<CellCode, CellCount> codes{};
    // A block already crumbling; it frees its cell soon.
    std::array<bool, CellCount> breaking{};
    // The type + 1 of an item that can still be taken, 0 for none.
    std::array<int8_t, CellCount> item{};
    std::vector<SeenBomb> bombs;
    std::vector<Figure> players;
    std::vector<Figure> ghosts;
    int32_t selfId = 0;
    Self self;
};
