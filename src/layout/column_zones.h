// Columns, sidebars and panels: the page is cut along gutters, empty
// strips that run down through many lines of text with a column of text on
// either side, and along the empty bands between blocks (a headline above
// the columns); the zones come out in a reader's order, each column top to
// bottom, the columns left to right, a block above the columns first.  The
// columns of a table are no text columns (their cells fill little of their
// width), so a table stays one zone.
#pragma once

#include <vector>

struct zone_rect {
    int x0, y0, x1, y1;  // inclusive
};

// The zones of a page whose text boxes are given (characters, not
// pictures), in reading order; avX, avY: the mean character size.  Fewer
// than two zones: the page is one column.
std::vector<zone_rect> find_column_zones(const std::vector<zone_rect>& boxes, int avX, int avY);
