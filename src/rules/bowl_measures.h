// Measures shared by the bowl letter, symbol and dispatcher letter rules:
// margins, stroke widths and crossings of rows and columns of the box image,
// and black/crossing tests on the page, all written once so that each rule
// reads like the list of its tests.  Box-image coordinates run 0..dx, 0..dy;
// page coordinates are those of the page the box lies on.
#pragma once

#include <cstdint>

#include "rules/rule_context.h"

namespace bowl {

// The box and its sizes, taken from the context once per rule.
struct glyph {
    const rule_context& ctx;
    const box* b;
    alternatives_out out;  // where the member adds its alternatives
    pix* img;   // the box image
    pix* page;  // the page image
    int t;      // threshold
    int x0, y0, x1, y1;
    int W, H, dx, dy;
};

glyph make_glyph(const rule_context& ctx);

// Box image measures.  Rows or columns outside the box read as all white.
int lm(const glyph& g, int y);  // white run from the left edge of row y
int rm(const glyph& g, int y);  // white run from the right edge of row y
int tm(const glyph& g, int x);  // white run from the top of column x
int bm(const glyph& g, int x);  // white run from the bottom of column x
int sw(const glyph& g, int y);  // first black run of row y (0 for an empty row)
int row_cross(const glyph& g, int y, int xa, int xb);
int row_cross(const glyph& g, int y);
int col_cross(const glyph& g, int x, int ya, int yb);
int col_cross(const glyph& g, int x);
bool box_black(const glyph& g, int xa, int xb, int ya, int yb);
bool box_white(const glyph& g, int xa, int xb, int ya, int yb);  // any white pixel
bool is_black(const glyph& g, int x, int y);

// Page measures, in page coordinates.
bool page_black(const glyph& g, int xa, int xb, int ya, int yb);
bool page_white(const glyph& g, int xa, int xb, int ya, int yb);  // any white pixel
int page_row_cross(const glyph& g, int y, int xa, int xb);
int page_col_cross(const glyph& g, int x, int ya, int yb);
// The hole count over a page rectangle.
int page_holes(const glyph& g, int xa, int xb, int ya, int yb);

// Whether the box hangs below the base line of its line by at least a
// quarter of the descender depth; true when the line's heights are unknown.
bool hangs_below_base(const glyph& g);

// w = w * p / 100 in integers.
inline void penalty(int& w, int p) { w = w * p / 100; }

// Adds the alternative and returns the box's best code.
std::uint16_t report(const glyph& g, std::uint16_t code, int w);

}  // namespace bowl
