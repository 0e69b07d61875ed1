/*
 * Supplies the length of each soak frame, where a stored length of 0 stands for random lengths.
 */
#include "support/FrameLengths.h"

#include <cstdlib>

FrameLengths::FrameLengths(uint32_t fixedMs, uint32_t seed) : fixedMs_(fixedMs), dice_(seed) {}

bool FrameLengths::parse(const std::string& text, uint32_t& fixedMs)
{
    if (text == "random") {
        fixedMs = 0;
        return true;
    }
    char* end = nullptr;
    const long ms = std::strtol(text.c_str(), &end, 10);
    // Rejects text without digits, trailing characters as in "16ms", and 0, which would otherwise
    // be taken for random. On failure fixedMs keeps its value.
    if (end == text.c_str() || *end != '\0' || ms < static_cast<long>(Shortest) || ms > static_cast<long>(Longest))
        return false;
    fixedMs = static_cast<uint32_t>(ms);
    return true;
}

uint32_t FrameLengths::next()
{
    if (fixedMs_ != 0)
        return fixedMs_;
    return std::uniform_int_distribution<uint32_t>(Shortest, Longest)(dice_);
}

std::string FrameLengths::describe() const
{
    return fixedMs_ == 0 ? "random frames of 1 to 100 ms" : std::to_string(fixedMs_) + " ms frames";
}
