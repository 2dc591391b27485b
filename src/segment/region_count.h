// Counting the dark objects and the enclosed light holes inside a
// rectangle of an image, for the rule recogniser and picture handling.
// Both work on a private copy, so the image and its marks stay untouched.
#pragma once

#include "image/pix.h"

// One hole found by num_hole; coordinates relative to the rectangle.
struct hole_entry {
    int size;            // pixel count
    int x, y;            // pixel where the hole was found
    int x0, y0, x1, y1;  // bounding box of the hole
};

// The hole count and the three largest holes, largest first.
struct holes_list {
    int num;  // holes found (also those not stored)
    hole_entry hole[3];
};

// Dark objects in the rectangle x0..x1, y0..y1 (inclusive), counted with
// 4-connected fills in a normal run: two pixels touching at a corner are
// two objects.  0 for an empty rectangle or when memory runs out, -1 when
// the rectangle cannot be copied.
int num_obj(int x0, int x1, int y0, int y1, pix* p, int threshold);

// Light regions of the rectangle that do not touch its border and have
// more than one pixel (any size in rectangles of at most 40 pixels).  Fills
// holes when given.  0 for a rectangle narrower or lower than 3 pixels or
// when memory runs out, -1 when the rectangle cannot be copied.
int num_hole(int x0, int x1, int y0, int y1, pix* p, int threshold, holes_list* holes);
// The same count by filling each light region of a copy in turn; num_hole
// labels runs instead and leaves to this the cases the two could differ in.
int num_hole_by_fills(int x0, int x1, int y0, int y1, pix* p, int threshold, holes_list* holes);
