// The ink of one component: its own dark pixels, found by an 8-connected
// fill from the pixel where its outline trace started, inside its box (the
// scan traces 8-connected outlines, so this is exactly the component, and
// other components inside its rectangle are left out).  Empty when no
// ink is found at the start of the trace.
#pragma once

#include <vector>

#include "core/box.h"

struct component_ink {
    int black = 0;           // dark pixels of the component
    int edge = 0;            // of them, those with a light 4-neighbour
    std::vector<int> cells;  // the pixels, as x + y * page width
};

component_ink trace_ink(pix* p, const box* b, int threshold);

// The same fill, counting black and edge pixels but keeping no cells.
component_ink count_ink(pix* p, const box* b, int threshold);

// The mean stroke width in pixels, about 2 black / edge: a stroke of width
// w and length l has w l pixels and 2 l edge pixels.  Strokes of one or two
// pixels are all edge and give 2.
double stroke_width(const component_ink& ink);

// Paints the component's pixels white (marks cleared).
void whiten_ink(pix* p, const component_ink& ink);
