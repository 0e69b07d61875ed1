#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// One of the four ways across the grid. Every table and array kept per
// direction is kept in this order.
enum class Direction : uint8_t { Left, Right, Up, Down };

constexpr std::array<Direction, 4> allDirections = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};

// One cell's move: a column and a row offset.
struct GridStep {
    int32_t dc;
    int32_t dr;
};

// By Direction.
constexpr std::array<GridStep, 4> gridSteps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

constexpr std::size_t indexOf(Direction d) { return static_cast<std::size_t>(d); }
constexpr GridStep stepOf(Direction d) { return gridSteps[indexOf(d)]; }

constexpr bool isHorizontal(Direction d) { return d == Direction::Left || d == Direction::Right; }

// -1 towards the top-left corner, +1 away from it.
constexpr int32_t signOf(Direction d)
{
    const GridStep s = stepOf(d);
    return s.dc + s.dr;
}

// The clockwise turn on screen that makes a picture drawn pointing up point this way.
constexpr int32_t degreesFromUp(Direction d)
{
    constexpr std::array<int32_t, 4> degrees = {270, 90, 0, 180};
    return degrees[indexOf(d)];
}
