// The one view of the box under recognition that every rule member reads:
// its size, white margins, stroke widths and crossings of its rows and
// columns on the private box image (box coordinates 0..dx, 0..dy), the
// same tests on the page it lies in (page coordinates), its corners,
// holes and outer outline, and where the member reports.  Colours and
// directions are the names of shape_codes.h.
//
// Outside the box: a pixel outside reads white and crosses no stroke, so
// black, sw, the crossings and the ink tests answer false or 0 for rows
// and columns outside.  A margin (lm, rm, tm, bm) of a row or column
// outside the box answers 0 by default, as the probes do for a run that
// starts outside the image; a member that wants such a line read as all
// white (the whole width or height) says so with outside::white.  The box
// image holds exactly the box (W × H pixels), so the box's edges are the
// image's.
#pragma once

#include "rules/probes.h"
#include "rules/rule_context.h"
#include "rules/shape_codes.h"

// What a margin of a row or column outside the box answers.
enum class outside {
    nothing,  // 0: no run starts outside the box
    white,    // the whole width (rows) or height (columns): the line is white
};

struct glyph_view : glyph_measures {
    const rule_context& ctx;
    // The fields of glyph_measures, measured once per box with the context.
    explicit glyph_view(const rule_context& c) : glyph_measures(c.view), ctx(c) {}

    // Whether row y / column x lies in the box.  A member may narrow the
    // view to a part of the box (H, dy and y1 of a copy): rows below the
    // part then count as outside.
    bool row_inside(int y) const { return y >= 0 && y <= dy; }
    bool col_inside(int x) const { return x >= 0 && x <= dx; }
    // Whether (x, y) lies in the box image, whatever part of it the view shows.
    bool in_image(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < ih; }

    // The box image.
    bool black(int x, int y) const {
        if (!row_inside(y) || !col_inside(x)) return false;
        return direct ? px[x + y * W] < below : probe_reads::run_length(img, x, y, 1, thr, BLACK, RIGHT) > 0;
    }
    // White margin of row y from the left / right, of column x from the top / bottom.
    int lm(int y, outside o = outside::nothing) const {
        if (!row_inside(y)) return o == outside::white ? W : 0;
        if (!direct) return probe_reads::run_length(img, 0, y, W, thr, WHITE, RIGHT);
        const unsigned char* r = px + y * W;
        int n = 0;
        while (n < W && r[n] >= below) n++;
        return n;
    }
    int rm(int y, outside o = outside::nothing) const {
        if (!row_inside(y)) return o == outside::white ? W : 0;
        if (!direct) return probe_reads::run_length(img, dx, y, W, thr, WHITE, LEFT);
        const unsigned char* r = px + y * W + dx;
        int n = 0;
        while (n < W && r[-n] >= below) n++;
        return n;
    }
    int tm(int x, outside o = outside::nothing) const {
        if (!col_inside(x)) return o == outside::white ? H : 0;
        if (!direct) return probe_reads::run_length(img, x, 0, H, thr, WHITE, DOWN);
        const unsigned char* c = px + x;
        int n = 0;
        while (n < H && c[n * W] >= below) n++;
        return n;
    }
    int bm(int x, outside o = outside::nothing) const {
        if (!col_inside(x)) return o == outside::white ? H : 0;
        if (!direct) return probe_reads::run_length(img, x, dy, H, thr, WHITE, UP);
        const unsigned char* c = px + x + dy * W;
        int n = 0;
        while (n < H && c[-n * W] >= below) n++;
        return n;
    }
    // Width of the first / the last black run of row y (0 for a white row).
    int sw(int y) const {
        if (!row_inside(y)) return 0;
        const int x = lm(y);
        if (!direct) return probe_reads::run_length(img, x, y, W, thr, BLACK, RIGHT);
        const unsigned char* r = px + y * W;
        int n = x;
        while (n < W && r[n] < below) n++;
        return n - x;
    }
    int sw_right(int y) const {
        if (!row_inside(y)) return 0;
        const int x = dx - rm(y);
        if (!direct) return probe_reads::run_length(img, x, y, W, thr, BLACK, LEFT);
        const unsigned char* r = px + y * W;
        int n = x;
        while (n >= 0 && r[n] < below) n--;
        return x - n;
    }
    // A run of WHITE or BLACK from a point, UP, DOWN, RIGHT or LEFT, at most
    // across the box or at most max_len.
    int run(int x, int y, int colour, int dir) const {
        return run(x, y, colour, dir, (dir == UP || dir == DOWN) ? H : W);
    }
    int run(int x, int y, int colour, int dir, int max_len) const {
        if (!direct) return probe_reads::run_length(img, x, y, max_len, thr, colour, dir);
        if (!in_image(x, y) || dir < UP || dir > LEFT || max_len <= 0) return 0;
        return probe_reads::byte_run(px, W, ih, x, y, max_len, below, colour, dir);
    }
    // Strokes crossed by row y (columns xa..xb), column x (rows ya..yb) or
    // the straight line between two points.  Whole rows and columns are
    // counted once per box (the context keeps them) when the box is small
    // enough.
    bool keeps_crossings() const { return b->x1 - b->x0 < CROSSINGS_KEPT && b->y1 - b->y0 < CROSSINGS_KEPT; }
    int cross_row(int y) const {
        if (!row_inside(y)) return 0;
        if (!keeps_crossings() || dx != b->x1 - b->x0) return cross_row(y, 0, dx);
        std::int16_t& kept = ctx.row_crossings[y];
        if (kept == 0) kept = static_cast<std::int16_t>(line_crossings(0, dx, y, y, img, thr) + 1);
        return kept - 1;
    }
    int cross_row(int y, int xa, int xb) const {
        if (!row_inside(y)) return 0;
        if (direct && in_image(xa, y) && in_image(xb, y))
            return probe_reads::byte_straight_crossings(px, W, xa, xb, y, y, below);
        return probe_reads::line_crossings(xa, xb, y, y, img, thr);
    }
    int cross_col(int x) const {
        if (!col_inside(x)) return 0;
        // A view narrowed to a part of the box has columns of its own.
        if (!keeps_crossings() || dy != b->y1 - b->y0) return cross_col(x, 0, dy);
        std::int16_t& kept = ctx.col_crossings[x];
        if (kept == 0) kept = static_cast<std::int16_t>(line_crossings(x, x, 0, dy, img, thr) + 1);
        return kept - 1;
    }
    int cross_col(int x, int ya, int yb) const {
        if (!col_inside(x)) return 0;
        if (direct && in_image(x, ya) && in_image(x, yb))
            return probe_reads::byte_straight_crossings(px, W, x, x, ya, yb, below);
        return probe_reads::line_crossings(x, x, ya, yb, img, thr);
    }
    int cross(int xa, int ya, int xb, int yb) const { return line_crossings(xa, xb, ya, yb, img, thr); }
    // Any black / any white pixel in the rectangle (inclusive, clipped).
    bool ink(int xa, int xb, int ya, int yb) const {
        if (direct) return probe_reads::byte_rect_colours(px, W, ih, xa, xb, ya, yb, below, ANY_BLACK) == ANY_BLACK;
        return probe_reads::rect_colours(xa, xb, ya, yb, img, thr, ANY_BLACK) == ANY_BLACK;
    }
    bool any_white(int xa, int xb, int ya, int yb) const {
        if (direct) return probe_reads::byte_rect_colours(px, W, ih, xa, xb, ya, yb, below, ANY_WHITE) == ANY_WHITE;
        return probe_reads::rect_colours(xa, xb, ya, yb, img, thr, ANY_WHITE) == ANY_WHITE;
    }
    // Share (percent) of the pixels of a line that are ink or run along a
    // stroke edge: 95 or more means the line follows a stroke.
    int blocked(int xa, int ya, int xb, int yb) const { return line_blocked_share(xa, ya, xb, yb, img, thr, 100); }

    // The page, in page coordinates.  White run on page row y from the
    // box's left edge rightwards / its right edge leftwards, at most max_len.
    int page_lm(int y, int max_len) const { return page_run(x0, y, WHITE, RIGHT, max_len); }
    int page_rm(int y, int max_len) const { return page_run(x1, y, WHITE, LEFT, max_len); }
    bool page_ink(int xa, int xb, int ya, int yb) const { return page_colours(xa, xb, ya, yb, ANY_BLACK) == ANY_BLACK; }
    bool page_white(int xa, int xb, int ya, int yb) const { return page_colours(xa, xb, ya, yb, ANY_WHITE) == ANY_WHITE; }
    int page_run(int x, int y, int colour, int dir, int max_len) const {
        if (smoothed) return run_length(page, x, y, max_len, thr, colour, dir);
        if (!probe_reads::inside(page, x, y) || dir < UP || dir > LEFT || max_len <= 0) return 0;
        return probe_reads::byte_run(page->pixels, page->width, page->height, x, y, max_len, below, colour, dir);
    }
    int page_cross(int xa, int ya, int xb, int yb) const {
        if ((xa == xb || ya == yb) && !smoothed && probe_reads::inside(page, xa, ya) && probe_reads::inside(page, xb, yb))
            return probe_reads::byte_straight_crossings(page->pixels, page->width, xa, xb, ya, yb, below);
        return probe_reads::line_crossings(xa, xb, ya, yb, page, thr);
    }
    int page_cross_row(int y, int xa, int xb) const { return page_cross(xa, y, xb, y); }
    int page_cross_col(int x, int ya, int yb) const { return page_cross(x, ya, x, yb); }
    int page_colours(int xa, int xb, int ya, int yb, int mask) const {
        if (smoothed) return probe_reads::rect_colours(xa, xb, ya, yb, page, thr, mask);
        return probe_reads::byte_rect_colours(page->pixels, page->width, page->height, xa, xb, ya, yb, below, mask);
    }
    // The holes counted over a page rectangle.
    int page_holes(int xa, int xb, int ya, int yb) const { return num_hole(xa, xb, ya, yb, page, thr, nullptr); }

    // The measures of the context.
    int holes() const { return ctx.holes.num; }
    const corner& tl() const { return ctx.corners[TOP_LEFT]; }
    const corner& bl() const { return ctx.corners[BOTTOM_LEFT]; }
    const corner& br() const { return ctx.corners[BOTTOM_RIGHT]; }
    const corner& tr() const { return ctx.corners[TOP_RIGHT]; }
    // The gate of the members drawn between their four corners: every box
    // corner has an outline vector within about a third of the box size,
    // and those vectors span at least half the box across and down.
    bool spanned_by_corners() const {
        for (const corner& c : ctx.corners)
            if (c.dist > CORNER_QUARTER_DIAGONAL) return false;
        const corner &TL = tl(), &BL = bl(), &BR = br(), &TR = tr();
        return TR.x - TL.x >= W / 2 && BR.x - BL.x >= W / 2 && BL.y - TL.y >= H / 2 && BR.y - TR.y >= H / 2;
    }
    // Whether the box keeps within the x-height: it does not reach up into
    // the ascender zone and its top lies at or under the x-height line
    // (give or take a quarter of the gap to the capital height, for a
    // rounded top's overshoot), on a line that tells the two heights
    // clearly apart.  On a line of capitals or digits alone the line
    // finder puts the two a pixel or two apart, and this says nothing.
    bool within_x_height() const {
        return !ctx.ascends && heights_apart() && y0 >= b->m2 - (b->m2 - b->m1) / 4;
    }
    // Whether the line's capital height lies clearly above its x-height
    // (by a quarter of the x-height at least).
    bool heights_apart() const { return b->m3 > b->m2 && 4 * (b->m2 - b->m1) >= b->m3 - b->m2; }
    // Number of vectors of the outer outline (0 without outline).
    int outer() const { return b->num_frames > 0 ? b->frame_end[0] : 0; }
    // Box coordinates of vector k.
    int vx(int k) const { return b->frame_points[k][0] - b->x0; }
    int vy(int k) const { return b->frame_points[k][1] - b->y0; }
};

// Limits on frame_max_deviation, the squared distance of an outline
// stretch from its chord with the box size counting 1024: how far a side
// may bow and still pass for straight.
constexpr int BOW_QUARTER = 256 * 256;               // 1/4 of the box
constexpr int BOW_THIRD = 341 * 341;                 // 1/3 of the box
constexpr int BOW_QUARTER_DIAGONAL = 2 * 256 * 256;  // 1/4 of the box's diagonal
constexpr int BOW_BOX = 1024 * 1024;                 // the whole box: the unit of a deviation's penalty

// w × p / 100 in integers: the penalty every rule applies.
constexpr int penalise(int w, int percent) { return w * percent / 100; }
