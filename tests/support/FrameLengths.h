#pragma once
#include <cstdint>
#include <random>
#include <string>

// How long each frame of a soak lasts: a fixed length, or, as a busy machine
// gives them, anything from 1 to 100 ms. Its own dice, apart from the game's.
class FrameLengths {
public:
    static constexpr uint32_t Shortest = 1;
    static constexpr uint32_t Longest = 100;
    // 0 means random lengths.
    FrameLengths(uint32_t fixedMs, uint32_t seed);

    // Reads "random" or a length in ms (1 to 100); false for anything else.
    static bool parse(const std::string& text, uint32_t& fixedMs);

    uint32_t next();
    std::string describe() const;

private:
    uint32_t fixedMs_;
    std::mt19937 dice_;
};
