// Word spacing: how wide a gap between two neighbouring boxes must be to
// count as a word space (per text line, with a test for monospaced pages),
// and the pass that inserts the space and line-end boxes into the box list
// so that the layout output (layout_output.h) prints the boxes in order.
#pragma once

#include "core/box.h"
#include "main/job.h"

// Most gap samples kept per line.
constexpr int MAX_PITCH_SAMPLES = 1024;

// Distance between the centres of b and the box p before it ("mdist").
inline int centre_distance(const box& b, const box& p) { return (b.x0 + b.x1 + 1 - p.x0 - p.x1) / 2; }
// White columns between p and b, plus 2: touching boxes give 2 ("pdist").
inline int gap_distance(const box& b, const box& p) { return b.x0 + 1 - p.x1; }

// What the threshold search makes of one set of gap samples.
struct pitch_estimate {
    double v = 0;   // spread of the centre distances (20th to 70th percentile)
    int on_cell = 0;  // percentage of centre distances on whole multiples of the 20th percentile
    int k = 0;      // index of the typical centre distance
    int tm = 0;     // threshold for a monospaced line: 4/3 of that distance
    int best = 0;   // index of the last gap below the word gaps
    int tp = 0;     // threshold for a proportional line
};

// Sorts both sample arrays (n values each, n >= 1) and derives the two
// thresholds.  line and verbose only feed the detailed traces.
pitch_estimate estimate_pitch(int* mdist, int* pdist, int n, int line, int verbose);

// Is the page set in a fixed-pitch face?  Its centre distances vary little
// (v below 0.22) and nearly all lie on whole multiples of one cell.
bool looks_monospaced(const pitch_estimate& e);

// Fills pitch and mono of every text line and, when spacewidth is 0
// (automatic), sets the job's spacewidth to the page-wide value.
void find_word_pitch(job* j);

// Mean height of the lines whose height is near the typical one; only
// reported in the trace of insert_spaces.  0 without real lines.
int typical_line_height(const text_line_record& t);

// The rightmost column of p's outline between its x-height and base line
// (m2 to m3): the right edge of a small letter's body, left of the box's
// edge where a part above the x-height reaches farther (the hook of an f).
// The box's own edge when it has no outline or nothing above the x-height.
int body_right_edge(const box& p);

// The gap between p and the box b after it that counts against the line's
// word-gap threshold: the gap of their boxes (gap_distance), except that
// inside a number (two digits, or a digit before a point or comma) a digit
// narrower than digit_cell (the ink width of the line's wide digits, 0 for
// none) is measured from the edge of a cell of that width around it.
int word_gap(const box& b, const box& p, int digit_cell);

// Inserts a space box before every box that starts a word and a line-end
// box before the first box of every further line.  Returns 0.
int insert_spaces(pix* p, job* j);
