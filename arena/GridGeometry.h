/*
 * Fixes the field's size and its place on screen, and converts cells to pixels without checking
 * bounds.
 */
#pragma once

#include "platform/SpriteBatch.h"

constexpr int GridColumns = 17;
constexpr int GridRows = 11;
constexpr int CellCount = GridColumns * GridRows;
constexpr int CellSize = 16;
constexpr int FieldOriginX = 24;
constexpr int FieldOriginY = 48;

// Top-left pixel of a cell's 16 x 16 square.
constexpr DrawPos cellToScreen(int col, int row)
{
    // Column 2, row 1 gives x = 24 + 32 = 56 and y = 48 + 16 = 64.
    return DrawPos{static_cast<float>(FieldOriginX + CellSize * col),
                   static_cast<float>(FieldOriginY + CellSize * row)};
}
