/*
 * Hands the whole 187-cell map to the match digest in one call.
 */
#include "arena/CellGrid.h"

#include "core/StateHash.h"

void CellGrid::hashInto(StateHash& h) const { h.add(cells_); }
