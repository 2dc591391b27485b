// Outline tracing: walking around a component along the border of its
// class, marking the pixels passed and storing the outline in the box as a
// closed polygon ("frame") of at most MAX_FRAME_VECTORS points in all.
// The component scan (scan_boxes.h) starts one trace per component.
#pragma once

#include "core/box.h"

// The eight steps of the walk; each next index turns 45 degrees
// counter-clockwise on the screen (y grows downwards).
struct direction_step {
    int dx, dy;
};
constexpr direction_step outline_directions[8] = {
    {0, -1},   // 0 up
    {-1, -1},  // 1 up-left
    {-1, 0},   // 2 left
    {-1, 1},   // 3 down-left
    {0, 1},    // 4 down
    {1, 1},    // 5 down-right
    {1, 0},    // 6 right
    {1, -1},   // 7 up-right
};

// Traces the outline of the class of pixel (x, y) of b->image, starting
// towards start_direction (which must point to a pixel of the other class),
// and appends it to b as a new frame.  Pixels passed get the mark (1..7);
// diagonal 1 traces 8-connected components, 0 4-connected ones.  Widens
// b's rectangle to the component.
//
// Returns the perimeter (one more when the frame holds a single point, so a
// lone pixel gives 1); 0 for a start outside the image; -7 ("no border")
// when the start direction leads to the same class; -2 when b already holds
// MaxNumFrames frames.
int frame_vector(box* b, int x, int y, int threshold, int mark, int diagonal, int start_direction);
// The same walk with every pixel read through the page view (pixel reads
// with their checks); frame_vector reads the bytes while no smoothing read
// is on.
int frame_vector_through_view(box* b, int x, int y, int threshold, int mark, int diagonal, int start_direction);
