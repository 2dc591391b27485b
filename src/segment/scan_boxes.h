// The component scan: one box per traced outline of the page.  The inner
// outline of a letter such as "o" becomes a box of its own (negative frame
// area); the repair passes glue it back into its letter later.
//
// The counting helpers that go with the scan live beside it: region_fill.h
// (frame_nn, fill_region) and region_count.h (num_obj, num_hole); they are
// included here for callers that think of them as part of the scan.
#pragma once

#include "image/pix.h"
#include "segment/outline.h"
#include "segment/region_count.h"
#include "segment/region_fill.h"

// Components of at least this many pixels of bounding area start as
// PICTURE instead of UNKNOWN.
constexpr int kPictureArea = 20000;

// The most components the scan accepts on a page of width x height: one
// per 16 pixels, but at least 100,000 and at most 250,000.  A dense page
// of text has some 15,000; a page of noise or a one-pixel checkerboard has
// millions, each costing over a kilobyte, and would only exhaust memory.
long component_budget(int width, int height);

// Clears the page's marks, traces every untraced dark-to-light edge and
// appends one box per outline to the job's box_list in scan order.  Sets
// the job's nC, sumX and sumY and returns nC.  A page with more components
// than its budget is no page of text: the scan stops with a message and
// fatal_error (status 1).
int scan_boxes(pix* page);
