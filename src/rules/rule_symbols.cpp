// rule_symbols: the symbols + $ & ? ! * @ § and the letter ß, tried last in
// the chain.  Each is a small test of its own; + $ & ? end the member at
// once when they are sure.
#include <algorithm>
#include <array>
#include <cmath>

#include "rules/bowl_measures.h"
#include "main/job.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

constexpr std::uint16_t AT_SIGN = 0x40, SECTION = 0xA7, SHARP_S = 0xDF;

int hole_area(const hole_entry& h) { return (h.x1 - h.x0 + 1) * (h.y1 - h.y0 + 1); }

bool plus(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (W <= 3 || H <= 2 || g.ctx.holes.num > 1) return false;
    // Below 6 pixels a plus cannot be told from a dot.
    if (W < 6 || H < 6) return false;
    // Thin arms: the upright is narrow above the bar (a round blob is not).
    const int arm = H / 6;
    if (W - g.lm(arm, outside::white) - g.rm(arm, outside::white) > std::max(W / 3, 1) + 1) return false;
    const int cw = std::max(2, W / 3), ch = std::max(2, H / 3);
    if (g.ink(0, cw - 1, 0, ch - 1) || g.ink(g.dx - cw + 1, g.dx, 0, ch - 1) || g.ink(0, cw - 1, g.dy - ch + 1, g.dy) ||
        g.ink(g.dx - cw + 1, g.dx, g.dy - ch + 1, g.dy))
        return false;
    bool bar = false;
    for (int y = g.y0 + H / 3 - 1; y <= g.y1 - H / 3 + 1 && !bar; y++)
        bar = !g.page_white(g.x0 + W / 9, g.x1 - W / 9, y, y);
    if (!bar) return false;
    // The upright: the centre column is black over the middle and reaches
    // both ends.
    if (g.cross_col(W / 2) != 1 && g.cross_col((W - 1) / 2) != 1) return false;
    int w = 99;
    if (3 * W >= 2 * H) w++;
    report(g, '+', w);
    return w == 100;
}

bool dollar(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (W <= 3 || H < 6 || ctx.holes.num != 2) return false;
    const hole_entry* up = &ctx.holes.hole[0];
    const hole_entry* low = &ctx.holes.hole[1];
    if (up->y0 > low->y0) std::swap(up, low);
    if (up->y1 >= low->y0) return false;
    // The S: its upper loop closes on the left of the bar, the lower one on
    // the right; round corners at the top left and bottom right.
    if (g.ink(0, W / 8, 0, H / 8) || g.ink(g.dx - W / 8, g.dx, g.dy - H / 8, g.dy)) return false;
    // The upright bar stands out above and below the S; the upper loop
    // closes against it on its left, the lower one on its right.
    int bar = -1;
    for (int x = W / 3; x <= 2 * W / 3 && bar < 0; x++)
        if (g.tm(x, outside::white) <= H / 8 && g.bm(x, outside::white) <= H / 8 && up->x1 <= x && low->x0 >= x)
            bar = x;
    if (bar < 0) return false;
    report(g, '$', 100);
    return true;
}

// The dollar whose bar shows only as stubs above and below the S (most
// sans and typewriter faces): no holes then.
bool dollar_stubs(const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (W <= 3 || H < 8 || g.ctx.holes.num > 0) return false;
    auto stub = [&](int y) {
        const int l = g.lm(y, outside::white), r = g.rm(y, outside::white);
        return l < W && W - l - r <= W / 3 && l >= W / 4 && r >= W / 4;
    };
    int top = 0;
    while (top < H / 3 && stub(top)) top++;
    int bottom = dy;
    while (bottom > 2 * H / 3 && stub(bottom)) bottom--;
    if (top == 0 || bottom == dy || bottom - top < H / 2) return false;
    // The stubs stand out for a few rows in a large box: the narrow top
    // and bottom rows of a bold italic s's arcs are no stubs.
    const int stub_rows = H >= 16 ? std::max(2, H / 16) : 1;
    if (top < stub_rows || dy - bottom < stub_rows) return false;
    const int h = bottom - top;
    // The S: open on the right below its top arc, open on the left above
    // its bottom arc, one stroke across the middle.
    bool open_right = false, open_left = false;
    for (int y = top + h / 6; y <= top + h / 2 && !open_right; y++)
        open_right = g.rm(y, outside::white) > W / 2 && g.lm(y, outside::white) <= W / 4;
    for (int y = top + h / 2; y <= bottom - h / 6 && !open_left; y++)
        open_left = g.lm(y, outside::white) > W / 2 && g.rm(y, outside::white) <= W / 4;
    if (!open_right || !open_left) return false;
    if (g.cross_row(top + h / 2) != 1) return false;
    report(g, '$', 98);
    return true;
}

// The & whose upper loop stays open (as in DejaVu): one hole, the lower
// loop at the lower left, the leg to the lower right and the arm out to
// the right edge.
bool ampersand_open(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (W <= 4 || H < 8 || ctx.holes.num != 1 || ctx.descends) return false;
    const hole_entry& h = ctx.holes.hole[0];
    if (h.x0 + h.x1 >= W || h.y0 < H / 3 || h.y1 < 2 * H / 3) return false;
    if (!g.ink(0, W / 3, 0, H / 4)) return false;                      // the upper loop's left side
    if (!g.ink(g.dx - W / 4, g.dx, g.dy - H / 8, g.dy)) return false;  // the leg
    if (g.rm(g.dy, outside::white) > W / 8 && g.rm(g.dy - 1, outside::white) > W / 8)
        return false;                                        // ends at the corner (a 6 is round)
    if (g.lm(H / 8, outside::white) < W / 16) return false;  // round at the top left
    bool open_right = false;
    for (int y = H / 8; y <= H / 3 && !open_right; y++) open_right = g.rm(y, outside::white) > W / 2;
    bool arm = false;
    for (int y = H / 3; y <= 3 * H / 4 && !arm; y++) arm = g.rm(y, outside::white) < W / 6 && g.cross_row(y) >= 2;
    // Beside the loop the leg runs down across the middle, apart from the
    // arm: three strokes in a row (a 6 or a b shows two at most).
    bool three = false;
    for (int y = H / 3; y <= 3 * H / 4 && !three; y++) three = g.cross_row(y) >= 3;
    if (!open_right || !arm || !three) return false;
    report(g, '&', 98);
    return true;
}

bool ampersand(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (W <= 4 || H < 6 || ctx.holes.num != 2 || ctx.descends) return false;
    const hole_entry* up = &ctx.holes.hole[0];
    const hole_entry* low = &ctx.holes.hole[1];
    if (up->y0 > low->y0) std::swap(up, low);
    if (up->y1 >= low->y1 || up->y0 > H / 3 || low->y1 < H / 2) return false;
    if (hole_area(*up) >= hole_area(*low)) return false;
    // The lower loop leans to the left, below the upper one.
    const int cu = up->x0 + up->x1, cl = low->x0 + low->x1;
    if (cl >= cu || cl >= W) return false;
    // The tail: the leg from the crossing runs out to the lower right, and
    // the right side is open above it (where the arm of the tail points).
    if (!g.ink(g.dx - W / 4, g.dx, g.dy - H / 8, g.dy)) return false;
    if (g.rm(g.dy, outside::white) > W / 8 && g.rm(g.dy - 1, outside::white) > W / 8)
        return false;                                       // the leg ends at the corner
    if (g.lm(H / 8, outside::white) < W / 8) return false;  // round at the top left
    bool open_right = false;
    for (int y = H / 8; y <= H / 2 && !open_right; y++) open_right = g.rm(y, outside::white) > W / 3;
    if (!open_right) return false;
    int w = 100;
    bool arm = false;  // the arm of the tail reaches out to the right
    for (int y = H / 3; y <= 3 * H / 4 && !arm; y++) arm = g.rm(y, outside::white) < W / 8 && g.cross_row(y) >= 2;
    if (!arm) w = 98;
    report(g, '&', w);
    return w == 100;
}

// Where the dot of ! or ? begins: the first empty row below the stroke,
// looked for in the box and then below it on the page down to m4.  Returns
// the dot's first page row, or -1.
int dot_row(const glyph_view& g, int gap) {
    const int limit = std::max(g.y1, g.b->m4);
    for (int y = gap; y <= limit; y++)
        if (g.page_ink(g.x0, g.x1, y, y)) return y;
    return -1;
}

int first_empty_row(const glyph_view& g) {
    for (int y = 0; y <= g.dy; y++)
        if (!g.ink(0, g.dx, y, y)) return y;
    return g.H;
}

// The stroke above the gap runs from the left half out to the right half
// and comes back in by a quarter of the width at least, as the arc of a ?
// does (in a box a quarter as wide as tall at least: the stroke of a !
// read upright wobbles by a column or two in its narrow box).
bool swings_out_and_back(const glyph_view& g, int gap) {
    const int W = g.W;
    if (4 * W < g.H || g.lm(0, outside::white) >= W / 2) return false;
    int out = -1;
    for (int y = 0; y < gap; y++) {
        const int l = g.lm(y, outside::white);
        out = std::max(out, l >= W / 2 ? l : -1);
        if (out >= 0 && l + std::max(2, W / 4) <= out) return true;
    }
    return false;
}

bool question(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (H < 6 || W < 3 || g.ctx.holes.num > 1) return false;
    if (g.cross_row(0) != 1 || g.cross_row(g.dy) > 1) return false;
    const int gap = first_empty_row(g);
    if (gap < H / 2 && gap < H) return false;
    bool hook = false;
    for (int y = 1; y < std::min(gap, H / 2) && !hook; y++) hook = g.cross_row(y) == 2;
    // A hook whose ball is joined to the arc crosses every row once: the
    // stroke then swings from the left out to the right half and back.
    // (Its dot must then stand in the box: below a hook alone, as the bowl
    // of a 5 whose bar broke off, ink further down the page is no dot.)
    if (!hook && gap < H) hook = swings_out_and_back(g, gap);
    if (!hook) return false;
    const int dot = dot_row(g, g.y0 + gap);
    if (dot < 0) return false;
    const int dot_end = std::max(dot, std::min(g.y1, dot + H / 4));
    if (g.page_ink(g.x0 + 7 * W / 8, g.x1, dot, dot_end)) return false;
    report(g, '?', 98);
    return true;
}

void exclamation(const glyph_view& g, bool position) {
    const int W = g.W, H = g.H;
    if (2 * W >= H || g.ctx.holes.num > 1) return;
    if (g.cross_row(0) != 1 || g.cross_row(H / 2) != 1) return;
    const int gap = first_empty_row(g);
    if (gap <= H / 2 && gap < H) return;
    for (int y = 0; y < gap; y++)
        if (g.cross_row(y) > 1) return;
    if (g.rm(H / 8, outside::white) - g.rm(0, outside::white) > W / 4 + 1) return;
    if (swings_out_and_back(g, gap)) return;  // the arc of a ?
    if (dot_row(g, g.y0 + gap) < 0) return;
    // A dot standing apart under the stem inside the box (glued to it as
    // one character) is what no l or stem letter has: the mark is sure,
    // also where a stem rule takes the stem above it as an l.
    int w = gap < H ? 100 : 99;
    if (g.b->m3 > 0 && g.y0 + gap > g.b->m3 - H / 8) w = 96;
    if (!position) w = penalise(w, 96);
    report(g, '!', w);
}

// The arms of a star crossing a ring around its centre.
constexpr int RING_POINTS = 72;

// The directions of the ring's points, worked out once: every box that
// may be a star asks for two rings.
struct ring_direction {
    double cos, sin;
};
const std::array<ring_direction, RING_POINTS>& ring_directions() {
    static const std::array<ring_direction, RING_POINTS> table = [] {
        std::array<ring_direction, RING_POINTS> t{};
        for (int i = 0; i < RING_POINTS; i++) {
            const double a = 2 * M_PI * i / RING_POINTS;
            t[i] = {std::cos(a), std::sin(a)};
        }
        return t;
    }();
    return table;
}

int ring_crossings(const glyph_view& g, double r) {
    constexpr int N = RING_POINTS;
    const double cx = g.dx / 2.0, cy = g.dy / 2.0, rx = r * g.W, ry = r * g.H;
    const std::array<ring_direction, RING_POINTS>& ring = ring_directions();
    int runs = 0;
    bool prev = false, first = false;
    for (int i = 0; i < N; i++) {
        const bool b = g.black(static_cast<int>(std::lround(cx + rx * ring[i].cos)),
                               static_cast<int>(std::lround(cy + ry * ring[i].sin)));
        if (i == 0) first = b;
        else if (b && !prev) runs++;
        prev = b;
    }
    if (first && !prev) runs++;
    if (first && prev && runs == 0) runs = 1;
    return runs;
}

void asterisk(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (H <= 4 || W <= 4 || g.ctx.holes.num != 0) return;
    if (!g.ink(W / 2 - W / 8, W / 2 + W / 8, H / 2 - H / 8, H / 2 + H / 8)) return;
    // The arms are straight spokes: rings at two distances from the
    // centre meet the same number of them.
    const int arms = ring_crossings(g, 0.42);
    const int inner = ring_crossings(g, 0.32);  // small stars: the centre blob may swallow an arm
    if (arms < 5 || arms > 8 || inner < arms - 1 || inner > arms) return;
    // A star hangs above the base line.
    const box* b = g.b;
    if (b->m3 > b->m2 && b->m2 > 0 && 8 * g.y1 >= 8 * b->m3 - (b->m3 - b->m2)) return;
    // The arms meet in the centre: the middle row and column each cross
    // one stroke, the corners hold little ink.
    if (g.cross_col(W / 2, H / 4, 3 * H / 4) != 1) return;
    int w = 99;
    // A star sits high on its line; one hanging low is less sure.
    if (b->m3 > 0 && 2 * g.y1 > b->m2 + b->m3) w = 98;
    report(g, '*', w);
}

void at_sign(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (W < 8 || H < 8 || ctx.holes.num < 1 || ctx.holes.num > 2) return;
    // The outer ring: round on the left, meeting the left column once.
    if (g.cross_col(0, H / 4, 3 * H / 4) != 1 && g.cross_col(1, H / 4, 3 * H / 4) != 1) return;
    if (g.lm(H / 8, outside::white) <= g.lm(H / 2, outside::white) ||
        g.lm(g.dy - H / 8, outside::white) <= g.lm(H / 2, outside::white))
        return;
    // The inner a: the middle row crosses ring, bowl, stem and ring (the
    // stem may touch the ring), the centre column ring, bowl top and bottom
    // and ring.
    if (g.cross_row(H / 2) < 3) return;
    // (A heavy inner a may merge with the ring at the centre column.)
    if (g.cross_col(W / 2) < 3 && g.cross_col(W / 2 - 1) < 3 && g.cross_col(W / 2 + 1) < 3) return;
    // The inner bowl's hole lies in the middle of the box.
    const hole_entry& h = ctx.holes.hole[ctx.holes.num - 1];
    const int hx = (h.x0 + h.x1) / 2, hy = (h.y0 + h.y1) / 2;
    if (hx < W / 4 || hx > 3 * W / 4 || hy < H / 4 || hy > 3 * H / 4) return;
    // It is small: the bowl of the inner a, not half a ring.
    if (5 * (h.x1 - h.x0 + 1) > 2 * W || 2 * (h.y1 - h.y0 + 1) > H) return;
    report(g, AT_SIGN, 98);
}

void section(const glyph_view& g, bool position) {
    const int W = g.W, H = g.H;
    if (!position || H <= 15 || g.ctx.holes.num >= 4 || 2 * W > H) return;
    if (g.cross_col(W / 2) < 4) return;
    if (g.cross_row(0) != 1 || g.cross_row(g.dy) != 1) return;
    // Two s-curves: open at the lower left of the top and the upper right
    // of the bottom.
    bool open_top = false, open_bottom = false;
    for (int y = H / 8; y < H / 3 && !open_top; y++) open_top = g.rm(y, outside::white) > W / 2;
    for (int y = 2 * H / 3; y < g.dy - H / 8 && !open_bottom; y++) open_bottom = g.lm(y, outside::white) > W / 2;
    if (!open_top || !open_bottom) return;
    report(g, SECTION, 96);
}

void sharp_s(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (H <= 6 || W < 4 || ctx.holes.num >= 3) return;
    // It rises above the x-height as the b and the h do: a box whose top
    // stays at or under the x-height of a line that tells its x-height from
    // its capital height (a bold u, an a) is none.
    if (!ctx.ascends && g.b->m1 < g.b->m2 && g.y0 >= g.b->m2) return;
    // Its top is one arch from the stem over to the right side: some row
    // of the top eighth is crossed once.  The two stems of an italic u
    // with a curling entry stand apart up to the top.
    bool arched = false;
    for (int y = 0; y <= H / 8 && !arched; y++) arched = g.cross_row(y) == 1;
    if (!arched) return;
    if (g.cross_row(H / 4) != 2) return;
    // A stem down the left side from a rounded top.
    if (g.lm(0, outside::white) < W / 8) return;
    const int stem = g.lm(3 * H / 4, outside::white);
    if (stem > W / 4) return;
    for (int y = H / 4; y <= g.dy - H / 8; y++)
        if (g.lm(y, outside::white) > stem + 1) return;
    // The right side bulges twice and comes in between the bulges.
    int waist = H / 4;
    for (int y = H / 4; y <= 2 * H / 3; y++)
        if (g.rm(y, outside::white) > g.rm(waist, outside::white)) waist = y;
    if (g.rm(waist, outside::white) <= g.rm(3 * H / 4, outside::white) + W / 16 ||
        g.rm(waist, outside::white) <= g.rm(H / 8, outside::white))
        return;
    // At the waist the stroke turns back short of the stem (a B's middle
    // bar joins it).
    if (g.cross_row(waist) < 2) return;
    if (g.rm(0, outside::white) > W / 2) return;
    // The top right is round and inked (not open like h or b).
    if (!g.ink(W / 2, g.dx, 0, H / 8)) return;
    // It rises as high as a b or an l.  Read upright, the italic a and u
    // of some faces are round at the top with a stem down the left, and
    // glued italic pairs can be too: on a slanted line, such a shape within
    // the x-height is none.  (Upright lines keep the rule as it was; a line
    // of symbols alone may put its x-height line anywhere.)
    const box* b = g.b;
    const bool slanted =
        current_job && b->line > 0 && b->line < MAXlines && current_job->text_lines.shear[b->line] != 0;
    if (slanted && !ctx.ascends && b->m2 - b->m1 >= 3 && 4 * (b->m2 - g.y0) < b->m2 - b->m1) return;
    int w = ctx.ascends || ctx.holes.num == 0 ? 98 : 95;
    if (ctx.descends) w = penalise(w, 98);
    report(g, SHARP_S, w);
}

}  // namespace

std::uint16_t rule_symbols(const rule_context& ctx) {
    const glyph_view g(ctx);
    const box* b = g.b;
    const bool position = (g.y0 >= b->m2 && g.y1 <= b->m3) || 2 * g.y0 <= b->m1 + b->m2;
    if (plus(g)) return g.b->c;
    if (dollar(g)) return g.b->c;
    if (dollar_stubs(g)) return g.b->c;
    if (ampersand(g)) return g.b->c;
    if (ampersand_open(g)) return g.b->c;
    if (question(g)) return g.b->c;
    exclamation(g, position);
    asterisk(g);
    at_sign(g);
    section(g, position);
    sharp_s(g);
    return g.b->c;
}
