// Margins, stroke widths, crossings and black tests on a box and its page,
// in the terms the bowl letter, symbol and dispatcher letter rules use.
#include "rules/bowl_measures.h"

#include "pgm2asc/alternatives.h"
#include "rules/probes.h"
#include "segment/region_count.h"

namespace bowl {

glyph make_glyph(const rule_context& ctx) {
    const box* b = ctx.box;
    const int W = b->x1 - b->x0 + 1, H = b->y1 - b->y0 + 1;
    return glyph{ctx,   b, ctx.out, ctx.box_image, b->image, ctx.threshold, b->x0, b->y0, b->x1,
                 b->y1, W, H,       W - 1,         H - 1};
}

int lm(const glyph& g, int y) {
    if (y < 0 || y > g.dy) return g.W;
    return run_length(g.img, 0, y, g.W, g.t, WHITE, RIGHT);
}

int rm(const glyph& g, int y) {
    if (y < 0 || y > g.dy) return g.W;
    return run_length(g.img, g.dx, y, g.W, g.t, WHITE, LEFT);
}

int tm(const glyph& g, int x) {
    if (x < 0 || x > g.dx) return g.H;
    return run_length(g.img, x, 0, g.H, g.t, WHITE, DOWN);
}

int bm(const glyph& g, int x) {
    if (x < 0 || x > g.dx) return g.H;
    return run_length(g.img, x, g.dy, g.H, g.t, WHITE, UP);
}

int sw(const glyph& g, int y) {
    const int m = lm(g, y);
    if (m >= g.W) return 0;
    return run_length(g.img, m, y, g.W, g.t, BLACK, RIGHT);
}

int row_cross(const glyph& g, int y, int xa, int xb) {
    if (y < 0 || y > g.dy) return 0;
    return line_crossings(xa, xb, y, y, g.img, g.t);
}
int row_cross(const glyph& g, int y) { return row_cross(g, y, 0, g.dx); }

int col_cross(const glyph& g, int x, int ya, int yb) {
    if (x < 0 || x > g.dx) return 0;
    return line_crossings(x, x, ya, yb, g.img, g.t);
}
int col_cross(const glyph& g, int x) { return col_cross(g, x, 0, g.dy); }

bool box_black(const glyph& g, int xa, int xb, int ya, int yb) {
    return rect_colours(xa, xb, ya, yb, g.img, g.t, ANY_BLACK) == ANY_BLACK;
}

bool box_white(const glyph& g, int xa, int xb, int ya, int yb) {
    return rect_colours(xa, xb, ya, yb, g.img, g.t, ANY_WHITE) == ANY_WHITE;
}

bool is_black(const glyph& g, int x, int y) {
    if (x < 0 || y < 0 || x > g.dx || y > g.dy) return false;
    return run_length(g.img, x, y, 1, g.t, BLACK, RIGHT) == 1;
}

bool page_black(const glyph& g, int xa, int xb, int ya, int yb) {
    return rect_colours(xa, xb, ya, yb, g.page, g.t, ANY_BLACK) == ANY_BLACK;
}

bool page_white(const glyph& g, int xa, int xb, int ya, int yb) {
    return rect_colours(xa, xb, ya, yb, g.page, g.t, ANY_WHITE) == ANY_WHITE;
}

int page_row_cross(const glyph& g, int y, int xa, int xb) { return line_crossings(xa, xb, y, y, g.page, g.t); }

int page_col_cross(const glyph& g, int x, int ya, int yb) { return line_crossings(x, x, ya, yb, g.page, g.t); }

int page_holes(const glyph& g, int xa, int xb, int ya, int yb) {
    return num_hole(xa, xb, ya, yb, g.page, g.t, nullptr);
}

bool hangs_below_base(const glyph& g) {
    const box* b = g.b;
    if (b->m4 <= b->m3 || b->m3 <= 0) return true;
    return 4 * (g.y1 - b->m3) >= b->m4 - b->m3;
}

std::uint16_t report(const glyph& g, std::uint16_t code, int w) {
    g.out.add(code, w);
    return g.b->c;
}

}  // namespace bowl
