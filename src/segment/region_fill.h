// Filling a region of one colour with a mark: the scan-line fill used by
// the hole and object counts (region_count.h) and by the recognition pass
// to tell a character's own ink from its neighbours'.
#pragma once

#include "image/pix.h"

// Seeds the fill's stack holds; one more is dropped.
constexpr int kSeedStackSize = 1024;

// Marks every pixel connected to the seed (x, y) that has the seed's class
// (dark: grey below threshold, or light) with mark (OR into the low bits),
// and widens the bounds, which the caller preloads with the seed, to the
// filled pixels.  diagonal 1 joins pixels touching at a corner.  Returns the
// number of pixels filled; 0 when the seed is outside the image or already
// carries every bit of the mark.  The seed stack is bounded; when it runs
// over, seeds are dropped (the fill may stay incomplete) and a warning is
// printed once per process.
int frame_nn(pix* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold, int mark,
             int diagonal);

// frame_nn with fresh bounds; diagonal joins follow bit 0 of the job's nrun
// (so a normal run fills 4-connected).
int fill_region(pix* p, int x, int y, int threshold, int mark);

// Forgets that the overflow warning was printed, so that the next overflow
// warns again; for tests, which run many fills in one process.
void frame_nn_forget_overflow();
