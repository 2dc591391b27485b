// White text on dark panels (slides, banners, boxed headers): a solid
// dark rectangle on a light page, with lighter marks inside it in rows, is
// turned over (dark to light and light to dark) before the component scan,
// so that its text reads as black on white.  A photo, a large black letter
// or a dark panel without text is left as it is.
#pragma once

#include <vector>

#include "image/pix.h"

struct panel_rect {
    int x0, y0, x1, y1;  // inclusive
};

// The dark pixels of every second row in each cell of 8 x 8 pixels of
// the page, the cells row by row.
std::vector<int> dark_cell_counts(const pix* p, int threshold);

// The dark panels of a thresholded page (a pixel is dark below threshold).
std::vector<panel_rect> find_dark_panels(pix* p, int threshold);

// Turns every panel over, keeping each pixel clear of the threshold (dark
// values become 176 .. 255, light ones 0 .. 149).  Returns the count.
int invert_dark_panels(pix* p, int threshold, int verbose);
