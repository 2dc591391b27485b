// Box repair passes that run before recognition:
//
//   count_subboxes           - how many boxes lie inside each box
//                              (count_subboxes.cpp);
//   glue_holes_inside_chars  - merges holes and enclosed parts into the
//                              box around them (glue_holes.cpp);
//   assign_lines_to_boxes    - gives each box its text line and guide
//                              lines (assign_lines.cpp);
//   split_vertically_glued   - cuts a box that spans its line and the next
//                              one (split_glued.cpp).
//
// Broken and melted characters are repaired in broken_chars.h and
// melted_serifs.h.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// Sets every box's subboxes to the number of boxes inside its rectangle.
// Relies on the scan order of the box list (ascending top rows).  Works on
// the current job.  Returns 0.
int count_subboxes();

// Merges every box lying inside another box (that is not a frame holding 8
// or more boxes) into it.  Returns 0.
int glue_holes_inside_chars(pix* page);

// Copies the number and the four guide lines of the nearest text line to
// every box; boxes far outside their line are put on no line.  Works on
// the current job.  Returns 0.
int assign_lines_to_boxes();

// Cuts an unrecognised box that reaches from its own line into the next
// one at its bottom line, when both lines have unrecognised boxes near it.
// Works on the current job.  Returns 0.
int split_vertically_glued();
