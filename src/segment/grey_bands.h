// Black text on grey bands: a flat grey band across a light page (a
// shaded box, a highlighted table row) can lie on the dark side of the
// page's threshold, and the text on it is lost in one black block.  Each
// such band is divided by its own background before the threshold is
// chosen, so its text stands on a background as light as the page's.
#pragma once

#include <vector>

#include "image/pix.h"

// Evens out the background of the grey bands of a grey page (0 black ..
// 255 white, before the threshold).  Returns the number of bands evened;
// a page without them is left exactly as it was.
int even_grey_bands(pix* p, int verbose);

// The background of the page in cells of 8 x 8 pixels, row by row: each
// cell's lightest pixel of every second row, closed over 17 x 17 cells.
// Empty on a page narrower or lower than 16 cells.
std::vector<int> background_cells(const pix* p);
