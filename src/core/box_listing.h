// Debug listings of boxes on standard error: the fields, outlines and
// alternatives of a box and a small character picture of its pixels.
// They change nothing.
#pragma once

#include "core/box.h"
#include "image/pix.h"
#include "main/job.h"

// The full listing of b (may be null) with a picture of the area x, y, dx,
// dy of p.  With p null, b's own image and rectangle are used; threshold 0
// means the job's thresholdValue.
int list_box(box* b, pix* p, int x, int y, int dx, int dy, int threshold);
// list_box of b alone.
int list_box_short(box* b);
// The boxes of the page that match the job's charlist (-c).
int list_shapes(job* j);
// Two boxes of the page side by side, with their mark bits.
int list_two_patterns(box* a, box* b);
// A box with some of the page around it.
int show_box_env(box* b);
