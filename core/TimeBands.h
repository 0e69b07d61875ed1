#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// Animations and timers choose their step by bands of elapsed milliseconds:
// band i runs while elapsed < ends[i]. Past the last end the band is ends.size().
template <std::size_t N>
constexpr std::size_t bandOf(int32_t elapsed, const std::array<int32_t, N>& ends)
{
    std::size_t band = 0;
    while (band < N && elapsed >= ends[band])
        ++band;
    return band;
}
