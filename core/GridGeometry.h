#pragma once
#include <cassert>
#include <cstdint>

#include "platform/SpriteBatch.h"

constexpr int GridColumns = 17;
constexpr int GridRows = 11;
constexpr int CellCount = GridColumns * GridRows;
constexpr int CellSize = 16;
constexpr int FieldOriginX = 24;
constexpr int FieldOriginY = 48;
// A player's 16 x 24 sprite stands in a cell with its lower 16 x 16 square on it.
constexpr int StandHeight = 8;

// One cell of the field.
struct GridCell {
    int32_t col = 0;
    int32_t row = 0;
};

constexpr bool insideGrid(int col, int row) { return col >= 0 && col < GridColumns && row >= 0 && row < GridRows; }

// Top-left pixel of a cell's 16 x 16 square.
constexpr double cellLeft(int col) { return FieldOriginX + CellSize * col; }
constexpr double cellTop(int row) { return FieldOriginY + CellSize * row; }
constexpr DrawPos cellToScreen(int col, int row)
{
    return DrawPos{static_cast<float>(cellLeft(col)), static_cast<float>(cellTop(row))};
}
// Top of a player's sprite standing in the row.
constexpr double standTop(int row) { return cellTop(row) - StandHeight; }

// The column and row whose square holds a pixel of the field.
inline int columnAt(double x)
{
    int col = 0;
    while (col + 1 < GridColumns && x >= cellLeft(col + 1))
        ++col;
    assert(x < cellLeft(GridColumns) && "pixel right of the field");
    return col;
}

inline int rowAt(double y)
{
    int row = 0;
    while (row + 1 < GridRows && y >= cellTop(row + 1))
        ++row;
    assert(y < cellTop(GridRows) && "pixel below the field");
    return row;
}
