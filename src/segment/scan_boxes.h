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

// Clears the page's marks, traces every untraced dark-to-light edge and
// appends one box per outline to the job's box_list in scan order.  Sets
// the job's nC, sumX and sumY and returns nC.
int scan_boxes(pix* page);
