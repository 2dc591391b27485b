// The record shared by the rule dispatcher and every member of the rule
// family: the box under recognition, its private image and the measures
// taken once per box (zones, the outline vectors nearest the four box
// corners, the holes).  Members only read it and the box; the one change
// they make is to add alternatives to the box, through `out`.
#pragma once

#include <cstdint>

#include "core/box.h"
#include "image/pix.h"
#include "rules/shape_codes.h"
#include "segment/region_count.h"

// The outline vector nearest one corner of the box.
struct corner {
    int x, y;    // page coordinates of the vector
    int dist;    // relative squared distance, 128 = the box size
    int vector;  // index into the box's frame_points
};

// Limits on corner::dist, the squared distance of the vector from its box
// corner with the box's width and height each counting 128.  A limit twice
// a square is that share of the box's diagonal.
constexpr int CORNER_EIGHTH = 16 * 16;                // 1/8 of the box
constexpr int CORNER_EIGHTH_DIAGONAL = 2 * 16 * 16;   // 1/8 of its diagonal
constexpr int CORNER_QUARTER = 32 * 32;               // 1/4 of the box
constexpr int CORNER_QUARTER_DIAGONAL = 2 * 32 * 32;  // 1/4 of its diagonal, about 1/3 of the box
constexpr int CORNER_DIAGONAL = 2 * 128 * 128;        // the whole diagonal: farther than any vector

// Corner order in rule_context::corners.
constexpr int TOP_LEFT = 0;
constexpr int BOTTOM_LEFT = 1;
constexpr int BOTTOM_RIGHT = 2;
constexpr int TOP_RIGHT = 3;

// Where a member reports: adds alternatives to the box under recognition
// and to nothing else of it.
class alternatives_out {
public:
    alternatives_out() = default;
    explicit alternatives_out(::box* b) : b_(b) {}
    // Adds code with the weight (0..100) to the box's alternatives.
    void add(std::uint16_t code, int weight) const;

private:
    ::box* b_ = nullptr;
};

// Rows and columns of the box image whose crossings rule_context keeps.
constexpr int CROSSINGS_KEPT = 128;

// What every member's view of the box reads first (glyph_view.h says what
// each is), measured once with the context: the members ask for a view
// hundreds of thousands of times on a page.
struct glyph_measures {
    const ::box* b;
    alternatives_out out;  // where the member adds its alternatives
    pix* img;              // the box image, box coordinates
    pix* page;             // the page the box lies in, page coordinates
    int thr;
    int x0, y0, x1, y1;  // the box on the page
    int W, H, dx, dy;    // dx = W - 1, dy = H - 1
    int m1, m2, m3, m4;  // the line's guide heights (0 on no line)
    // The box image's bytes for the tests of its rows and columns, read
    // directly while no smoothing read is on (and the image has the box's
    // size, as it always does); else the view takes the probes' general
    // walks (out of line, so that every call site holds one loop only).
    const unsigned char* px;
    int ih;     // rows of the box image (a narrowed view keeps them)
    int below;  // a byte below this is black (the threshold with the marks cleared)
    bool direct;
    bool smoothed;  // the smoothing read is on: the page tests take the probes' walks
};

struct rule_context {
    const ::box* box;  // the box being recognised, read only
    alternatives_out out;
    pix* box_image;   // only the box's pixels, origin at its top-left corner
    int threshold;    // grey value below which a pixel is black
    int reserved[6];  // never set or read
    int ascends;      // reaches up into the ascender zone
    int descends;     // reaches down into the descender zone
    corner corners[4];
    holes_list holes;
    // The strokes crossed by whole rows and columns of the box image, kept
    // as the members ask for them: count + 1, 0 while not yet counted.
    // The members ask for the same lines again and again.
    mutable std::int16_t row_crossings[CROSSINGS_KEPT];
    mutable std::int16_t col_crossings[CROSSINGS_KEPT];
    glyph_measures view;  // the start of every glyph_view of the box
};

// Fills the context for box b: the zone flags, the corners, the holes and
// the view's measures.  The box's position and guide lines, its image and
// the smoothing read must not change while the members read the context.
void measure_rule_context(rule_context& ctx, ::box* b, pix* box_image, int threshold);
