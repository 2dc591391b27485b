// The features the trained classifier reads from one box: its ink scaled
// into a fixed grid, and where it stands against its line's guide lines.
// The training data are cut and measured by this same function (through
// tools/box_features_dump.cpp), so the model sees at run time exactly what
// it was trained on.
#pragma once

#include "core/box.h"

constexpr int FEATURE_GRID = 16;
constexpr int GEOMETRY_FEATURES = 10;
constexpr int FEATURE_COUNT = FEATURE_GRID * FEATURE_GRID + GEOMETRY_FEATURES;

// Fills out[FEATURE_COUNT] for the ink of the box rectangle in its image
// (below threshold is ink): the grid of ink fractions by area averaging
// (the longer side fills the grid, the shorter is centred, so the aspect
// stays), then height, width, the top against m1 and m2, the bottom
// against m3 and m4 (all in x-heights), the log aspect ratio, the number
// of holes, the ink density and a flag for a box without guide lines.
// Ink of neighbours that reaches into the rectangle is left out as the
// rules leave it out.  False for a rectangle without ink (out untouched).
bool box_features(const box* b, int threshold, float* out);

// The grid and geometry of an ink mask (1 = ink) of w x h pixels whose
// top-left pixel lies at page row top; guide lines as in the box record
// (0 = none).  Split out so the tests can draw boxes without a page.
void mask_features(const unsigned char* mask, int w, int h, int top, int m1, int m2, int m3, int m4, float* out);
