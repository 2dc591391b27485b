// Shape probes: the shared vocabulary of the recognition rules and of
// several layout and cleanup passes.  Colour 0 = white, 1 = black;
// directions 1 up, 2 down, 3 right, 4 left.
#pragma once

#include "image/pix.h"

int run_length(pix* p, int x, int y, int max_len, int threshold, int colour, int direction);
int line_crossings(int x0, int x1, int y0, int y1, pix* p, int threshold);
int rect_colours(int x0, int x1, int y0, int y1, pix* p, int threshold, int mask);
