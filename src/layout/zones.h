// The gap search of the zone cutter (zones.cpp), shared with its tests.
#pragma once

#include <vector>

#include "core/box.h"

// Bounds of the empty space below and right of a box B: starting at the
// zone's last row (column), every other box K, taken in list order, that
// ends lower (further right) than B and starts before the current bound
// moves the bound to one before its start.
struct zone_gap {
    int below;  // last free row under B
    int right;  // last free column right of B
};

// The bounds for every box of cands (given in list order).
std::vector<zone_gap> zone_gap_bounds(const std::vector<box*>& cands, int last_row, int last_column);
