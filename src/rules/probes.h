// Shape probes: the shared vocabulary of the recognition rules and of
// several layout and cleanup passes.  Colour 0 = white, 1 = black;
// directions 1 up, 2 down, 3 right, 4 left (rules/shape_codes.h names
// them).  A pixel is black when its value is below the threshold, so
// everything outside the image is white.
// The probes only read pixels and never allocate.
#pragma once

#include <algorithm>

#include "core/box.h"
#include "image/pix.h"
#include "main/job.h"

// Consecutive pixels of the colour from (x, y) on in the direction,
// the start pixel included; 0 .. max_len, stopped at the image edge.
inline int run_length(pix* p, int x, int y, int max_len, int threshold, int colour, int direction);
// Black runs met on the straight line from (x0, y0) to (x1, y1).
inline int line_crossings(int x0, int x1, int y0, int y1, pix* p, int threshold);
// Colours present in the (clipped) rectangle: 1 black, 2 white, AND mask.
inline int rect_colours(int x0, int x1, int y0, int y1, pix* p, int threshold, int mask);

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

// The three probes the rules call most are defined here, so that a call
// with a constant colour, direction or mask becomes a short loop over the
// bytes at its call site.  They read the bytes when no smoothing read is on
// and otherwise take the walks through read_pixel below.
namespace probe_reads {

// The walks through read_pixel, which apply the smoothing read (the
// crossings of a slanted line also read the bytes while it is off).
int run_length(pix* p, int x, int y, int max_len, int threshold, int colour, int direction);
int line_crossings(int x0, int x1, int y0, int y1, pix* p, int threshold);
int rect_colours(int x0, int x1, int y0, int y1, pix* p, int threshold, int mask);

inline bool smoothing() { return current_job && current_job->nrun > 0; }
inline bool inside(const pix* p, int x, int y) { return x >= 0 && y >= 0 && x < p->width && y < p->height; }
// (byte & ~7) < threshold, the black test with the marks cleared, is
// byte < the threshold rounded up to a multiple of 8.
inline int black_below(int threshold) { return (threshold + 7) & ~7; }

}  // namespace probe_reads

namespace probe_reads {

// The probes' loops over the bytes of an image without the smoothing read;
// below is black_below(threshold).  The run starts at a pixel inside the
// image with a valid direction.
inline int byte_run(const unsigned char* pixels, int width, int height, int x, int y, int max_len, int below,
                    int colour, int direction) {
    // The pixels to the image's edge in this direction, the start included.
    long step;
    int room;
    switch (direction) {
        case 1: step = -static_cast<long>(width), room = y + 1; break;
        case 2: step = width, room = height - y; break;
        case 3: step = 1, room = width - x; break;
        default: step = -1, room = x + 1; break;
    }
    const int limit = std::min(max_len, room);
    const unsigned char* q = pixels + x + static_cast<long>(y) * width;
    int n = 0;
    while (n < limit && (*q < below ? 1 : 0) == colour) {
        n++;
        q += step;
    }
    return n;
}

// A row or a column with both ends inside meets the same runs walked
// either way: it is walked down or rightwards from its lower end,
// counting the black pixels whose predecessor is white (the one before
// the first counts as white).  Out of line: its loop is long, and a copy
// of it at every call site would make the code much larger for little.
int byte_straight_crossings(const unsigned char* pixels, int width, int x0, int x1, int y0, int y1, int below);

// The colours of a rectangle, clipped to the image.
inline int byte_rect_colours(const unsigned char* pixels, int width, int height, int x0, int x1, int y0, int y1,
                             int below, int mask) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width - 1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height - 1);
    if (y1 < y0) return 0;
    int found = 0;
    for (int y = y0; y <= y1; y++) {
        const unsigned char* row = pixels + static_cast<long>(y) * width;
        for (int x = x0; x <= x1; x++) {
            found |= row[x] < below ? 1 : 2;
            if ((found & mask) == mask) return mask;
        }
    }
    return found & mask;
}

}  // namespace probe_reads

inline int run_length(pix* p, int x, int y, int max_len, int threshold, int colour, int direction) {
    if (!probe_reads::inside(p, x, y) || direction < 1 || direction > 4 || max_len <= 0) return 0;
    if (probe_reads::smoothing()) return probe_reads::run_length(p, x, y, max_len, threshold, colour, direction);
    return probe_reads::byte_run(p->pixels, p->width, p->height, x, y, max_len, probe_reads::black_below(threshold),
                                 colour, direction);
}

inline int line_crossings(int x0, int x1, int y0, int y1, pix* p, int threshold) {
    if ((x0 == x1 || y0 == y1) && !probe_reads::smoothing() && probe_reads::inside(p, x0, y0) &&
        probe_reads::inside(p, x1, y1))
        return probe_reads::byte_straight_crossings(p->pixels, p->width, x0, x1, y0, y1,
                                                    probe_reads::black_below(threshold));
    return probe_reads::line_crossings(x0, x1, y0, y1, p, threshold);
}

inline int rect_colours(int x0, int x1, int y0, int y1, pix* p, int threshold, int mask) {
    if (probe_reads::smoothing()) return probe_reads::rect_colours(x0, x1, y0, y1, p, threshold, mask);
    return probe_reads::byte_rect_colours(p->pixels, p->width, p->height, x0, x1, y0, y1,
                                          probe_reads::black_below(threshold), mask);
}
