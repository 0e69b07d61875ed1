#include <gtest/gtest.h>

#include "core/GridGeometry.h"

namespace {

// A pixel belongs to the cell whose square holds it: the left and top edges
// are the cell's own, the right and bottom ones the next cell's.
TEST(GridGeometryTest, PixelsFallInTheCellWhoseSquareHoldsThem)
{
    struct Case {
        double pixel;
        int cell;
    };
    const Case columns[] = {
        {24.0, 0}, {39.999, 0}, {40.0, 1}, {cellLeft(8) + 8.0, 8}, {cellLeft(16), 16}, {295.5, 16}, {10.0, 0},
    };
    for (const Case& c : columns)
        EXPECT_EQ(columnAt(c.pixel), c.cell) << c.pixel;
    const Case rows[] = {
        {48.0, 0}, {63.999, 0}, {64.0, 1}, {cellTop(5) + 15.5, 5}, {cellTop(10), 10}, {223.5, 10}, {30.0, 0},
    };
    for (const Case& c : rows)
        EXPECT_EQ(rowAt(c.pixel), c.cell) << c.pixel;

    for (int col = 0; col < GridColumns; ++col)
        for (int row = 0; row < GridRows; ++row) {
            const DrawPos p = cellToScreen(col, row);
            EXPECT_EQ(columnAt(p.x), col);
            EXPECT_EQ(rowAt(p.y), row);
            EXPECT_EQ(rowAt(standTop(row) + StandHeight + CellSize / 2), row) << "a standing player's feet";
        }
}

}  // namespace
