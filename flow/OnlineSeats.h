#pragma once
#include <array>
#include <cstdint>

#include "core/Seating.h"

// Who plays an online session where: the machines in joining order (the
// host first), each with its people in consecutive slots, then the computer
// players. Every person is played as a joypad on every machine.
struct OnlineSeats {
    static constexpr int32_t MaxMachines = 4;

    int32_t machines = 0;
    std::array<int32_t, MaxMachines> people{};
    int32_t computerPlayers = 0;

    int32_t firstSlot(int32_t machine) const
    {
        int32_t slot = 0;
        for (int32_t m = 0; m < machine && m < MaxMachines; ++m)
            slot += people[static_cast<std::size_t>(m)];
        return slot;
    }
    int32_t totalPeople() const { return firstSlot(machines); }
    Seating seating() const { return Seating{totalPeople() + computerPlayers, totalPeople(), 0, computerPlayers}; }
};
