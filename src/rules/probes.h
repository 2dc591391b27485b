// Shape probes: the shared vocabulary of the recognition rules and of
// several layout and cleanup passes.  Colour 0 = white, 1 = black;
// directions 1 up, 2 down, 3 right, 4 left (rules/shape_codes.h names
// them).  A pixel is black when its value is below the threshold, so
// everything outside the image is white.
// The probes only read pixels and never allocate.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// Consecutive pixels of the colour from (x, y) on in the direction,
// the start pixel included; 0 .. max_len, stopped at the image edge.
int run_length(pix* p, int x, int y, int max_len, int threshold, int colour, int direction);
// Black runs met on the straight line from (x0, y0) to (x1, y1).
int line_crossings(int x0, int x1, int y0, int y1, pix* p, int threshold);
// Colours present in the (clipped) rectangle: 1 black, 2 white, AND mask.
int rect_colours(int x0, int x1, int y0, int y1, pix* p, int threshold, int mask);

// (mode & ~1) * other / (other + same) over the pixels of the line, where
// "same" pixels have the colour of the mode's lowest bit (1 = black).
// Note the argument order x0, y0, x1, y1.
int line_other_share(int x0, int y0, int x1, int y1, pix* p, int threshold, int mode);
// Like line_other_share, but a pixel of the mode's colour also counts as
// blocked until both sides of the line have shown that colour since the
// last pixel of the other colour: a line along a stroke edge is blocked.
int line_blocked_share(int x0, int y0, int x1, int y1, pix* p, int threshold, int mode);
// 1 when a wall-following walk over the start pixel's colour, kept inside
// the rectangle spanned by the two points, reaches (x1, y1); else 0.
int path_connects(pix* p, int x0, int y0, int x1, int y1, int threshold);
// Moves (x, y) while it lies inside x0..x1, y0..y1, taking the action for
// the colour of the pixel under it: 1 up, 2 down, 3 right, 4 left, 7 stop.
void guided_walk(pix* p, int& x, int& y, int x0, int x1, int y0, int y1, int threshold,
                 int action_white, int action_black);

// Largest squared distance (in 1/1024 of the box size) of the outline
// vectors from i0 up to i1 from the chord between them; -1 on error.
int frame_max_deviation(const box* b, int i0, int i1);
// Index of the outline vector from i0 up to i1 nearest to (x, y); -1 on error.
int frame_nearest_vector(const box* b, int i0, int i1, int x, int y);
