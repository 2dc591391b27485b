// Slant of italic lines: how far the stems of a line lean from the
// vertical, measured from the ink of its boxes, so that recognition can
// see each box sheared upright and the word gaps can be measured between
// upright boxes.  Upright lines get no slant, and nothing changes for them.
#pragma once

#include <vector>

#include "core/box.h"
#include "image/pix.h"
#include "main/job.h"

// A shear is given in 1/SHEAR_ONE columns per row: a pixel h rows above
// the base line lies h * shear / SHEAR_ONE columns to the right of where
// the upright letter has it.
constexpr int SHEAR_ONE = 1024;

// Slants below this angle are left alone (upright faces, slightly
// turned scans).  Some italics lean little more than this (4 to 5
// degrees); the profile's gain still has to be clear for them.
constexpr double MIN_SLANT_DEGREES = 4.0;

// The shear of the stems of boxes (taken as one line; heights are
// counted from each box's base line m3): the mean lean of the strokes'
// edges from row to row.  0 when the boxes hold too little ink, when the
// lean is below MIN_SLANT_DEGREES, or when shearing by it sharpens the
// ink's column profile hardly more than the vertical does.
int measure_shear(pix* page, const std::vector<const box*>& boxes, int threshold);

// The lean measure_shear decides on: the best angle in degrees (0 when no
// angle beats the vertical) and how much shearing by it sharpens the
// column profile over the vertical (the ratio of the scores, 1 for none).
struct slant_measure {
    double degrees = 0;
    double gain = 0;
};
slant_measure measure_slant(pix* page, const std::vector<const box*>& boxes, int threshold);

// A slant clear on its own: at least MIN_SLANT_DEGREES with a clear gain.
bool clear_slant(const slant_measure& m);

// A lean that upright lines do not show, though not clear on its own: a
// real gain at three degrees or more.
bool page_slant_candidate(const slant_measure& m);

// Such a lean within a degree of page_degrees (the median lean of the
// page's candidate lines): a line of bold or closely set italics on an
// italic page.
bool slant_like_page(const slant_measure& m, double page_degrees);

// The shear of every line of a page from its measures: a clear slant, or
// a lean like the page's other leaning lines where they agree (one of
// them clear, or three within a degree of their median).
std::vector<int> line_shears(const std::vector<slant_measure>& lines);

// Column offset of row y of a line with base line m3 and the given shear:
// subtracting it from x sets the row upright.
inline int shear_offset(int y, int m3, int shear) {
    const long long h = static_cast<long long>(m3 - y) * shear;  // rows above the base line times the shear
    // rounded to the nearest column, also for rows below the base line
    return static_cast<int>(h >= 0 ? (h + SHEAR_ONE / 2) / SHEAR_ONE : -((-h + SHEAR_ONE / 2) / SHEAR_ONE));
}

// The columns of b's ink above the base line after shearing upright
// (x - shear_offset), for measuring gaps between the boxes of a slanted
// line.
struct upright_extent {
    int x0, x1;
};
upright_extent sheared_extent(const box& b, int shear, int threshold);

// Measures every text line of the job and stores the shears in
// text_lines.shear (0 for upright lines): a line is slanted when its slant
// is clear, or when it leans like the page's other leaning lines and they
// agree (one of them clear, or three within a degree).  With verbosity bit 16 prints
// each slanted line.
void measure_slants(job* j);
