#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// How well the computer players play: a part of the options, of the match's
// state and of a replay's header, so that a replay plays them as they were.
enum class CpuLevel : uint8_t { Easy, Normal, Hard };

constexpr int32_t CpuLevelCount = 3;

// By level: the word the command line, the settings file and the options
// screen use.
constexpr std::array<std::string_view, CpuLevelCount> CpuLevelNames = {"easy", "normal", "hard"};

constexpr std::string_view cpuLevelName(CpuLevel level)
{
    return CpuLevelNames[static_cast<std::size_t>(level) % CpuLevelNames.size()];
}

constexpr std::optional<CpuLevel> cpuLevelNamed(std::string_view name)
{
    for (std::size_t i = 0; i < CpuLevelNames.size(); ++i)
        if (CpuLevelNames[i] == name)
            return static_cast<CpuLevel>(i);
    return std::nullopt;
}
