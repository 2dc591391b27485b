// The punctuation rules tried before the chain.  Each has a gate on the
// box's size and its place between the guide lines of its line (all four
// heights are 0 for a box on no line, which fails every gate that needs a
// line), then a shape test on the pixels, then a weight that doubtful
// observations lower.  Margins are white runs from a box edge inward on the
// page.
#include "rules/punctuation_rules.h"

#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/detect_accent.h"
#include "rules/glyph_view.h"

namespace {

punctuation_verdict added(const glyph_view& s, std::uint16_t code, int w, bool ends = false) {
    s.out.add(code, w);
    return {code, ends};
}

// True when page row y of the box is white over the column band xa..xb.
bool band_empty(const glyph_view& s, int xa, int xb, int y) { return !s.page_ink(xa, xb, y, y); }

}  // namespace

// A solid bar low in the x-height band: hyphen, or underscore on the base
// line; a bar that carries a merged dot is taken for an equals sign.
punctuation_verdict rule_dash(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(2 * s.H < s.m3 - s.m2 && 4 * s.H <= 3 * s.W && s.W > 2)) return {};
    const int b = s.H > 2 ? 1 : 0;
    if (s.page_white(s.x0 + 1 + s.W / 8, s.x1 - 1 - s.W / 8, s.y0 + b + s.H / 8, s.y1 - b - s.H / 8)) return {};
    if (s.b->dots != 0) {
        // The other bar was split off as a macron above: the bar left is
        // the lower one, and setac composes it with the macron into '='
        // (adding '=' itself would compose into the identity sign).
        if (s.b->mod == MACRON) return added(s, '-', 97);
        return added(s, '=', 97);
    }
    int w = s.W > 2 * s.H ? 100 : 98;
    if (s.W <= 3 * s.H) w = penalise(w, 99);
    if (s.m4 == 0) return added(s, '-', penalise(w, 96));
    if (s.y1 < s.m3) return added(s, '-', w, w == 100);
    if (s.W < 2 * s.H) w = penalise(w, 98);
    if (2 * s.W < 3 * s.H) w = penalise(w, 98);
    return added(s, '_', w);
}

// Two bars one above the other with white between them.
punctuation_verdict rule_equals(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(s.H > 2 && s.W > 2)) return {};
    const int bx0 = s.x0 + s.W / 10, bx1 = s.x1 - s.W / 10;
    int top = s.y0;
    while (top <= s.y1 && !s.page_ink(bx0, bx1, top, top)) top++;
    if (top > s.y1) return {};
    if (s.page_white(bx0, bx1, top, top)) return {};
    const int mid = (top + s.y1) / 2;
    if (s.page_ink(s.x0, s.x1, mid, mid)) return {};
    if (s.page_white(bx0, bx1, s.y1, s.y1)) return {};
    return added(s, '=', 100, true);
}

// Two dots one above the other in one box.
punctuation_verdict rule_colon(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(s.H > 2 && 2 * s.W <= s.H)) return {};
    const int r = s.H / 16, half = s.H / 2;
    const int bx0 = s.x0 + s.W / 8, bx1 = s.x1 - s.W / 8;
    int k = r;
    while (k < half && !band_empty(s, bx0, bx1, s.y0 + k)) k++;
    if (k >= half) return {};
    int j = r;
    while (j < half && !band_empty(s, bx0, bx1, s.y1 - j)) j++;
    if (j >= half) return {};
    int w = 100;
    if (s.m3 != 0 && s.y1 > s.m3) w = 98;
    if (s.m1 + s.m2 < 2 * s.y0) w = penalise(w, 98);
    if (ctx.descends) w = penalise(w, 99);
    // The gaps under the upper dot and above the lower one lie about one
    // dot size (the width) from the ends.
    if (std::abs(k - s.W) > s.H / 4) return {};
    if (std::abs(k - s.W) > s.H / 8) w = penalise(w, 98);
    if (std::abs(j - s.W) > s.H / 4) return {};
    if (std::abs(j - s.W) > s.H / 8) w = penalise(w, 98);
    if (s.b->dots != 1) w = penalise(w, 96);
    return added(s, ':', w, w > 99);
}

// A dot over a comma in one box.
punctuation_verdict rule_semicolon(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(s.m1 + s.m2 < 2 * s.y0 && 3 * s.m3 + s.m2 <= 4 * s.y1 && s.H > 5 && s.W > 1 && 2 * s.W < s.H)) return {};
    int t = 0;
    while (t < s.H / 2 && s.page_ink(s.x0, s.x1, s.y0 + t, s.y0 + t)) t++;
    if (t >= s.H / 2) return {};
    int u = 0;
    while (u < s.H / 2 && s.page_ink(s.x0, s.x1, s.y1 - u, s.y1 - u)) u++;
    if (u < t) return {};
    // A comma's tail makes some row differ from its mirror image.
    bool asymmetric = false;
    for (int y = 0; y < s.H && !asymmetric; y++)
        for (int x = 0; x < s.W / 2; x++) {
            const bool a = read_pixel(s.img, x, y) < s.thr, c = read_pixel(s.img, s.dx - x, y) < s.thr;
            if (a != c) {
                asymmetric = true;
                break;
            }
        }
    int w = asymmetric ? 100 : 96;
    if (u == t && s.y1 <= s.m3) w = penalise(w, 97);
    if (u - t >= s.H / 8) return added(s, ';', w, w == 100);
    return added(s, ';', penalise(w, 99));
}

// A filled disc on the base line; with a merged dot above, a colon.
punctuation_verdict rule_dot(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(3 * s.H < s.m4 - s.m1 && std::abs(s.W - s.H) <= (s.W + s.H) / 4 + 1 && 3 * s.y1 >= 2 * s.m3 + s.m2 &&
          5 * s.y0 >= 3 * s.m3 + 2 * s.m2))
        return {};
    // Round: white nowhere near the centre, black nowhere near the corners.
    for (int y = s.y0; y <= s.y1; y++)
        for (int x = s.x0; x <= s.x1; x++) {
            const int p = (2 * x - s.x0 - s.x1) * 100 / s.W, q = (2 * y - s.y0 - s.y1) * 100 / s.H;
            const int r2 = p * p + q * q;
            const bool black = read_pixel(s.page, x, y) < s.thr;
            if ((!black && r2 <= 3599) || (black && r2 >= 19601)) return {};
        }
    // A mark taller than wide that reaches below the base line and ends in
    // a thinner row is a small comma: at two or three pixels a comma's
    // tail is one pixel under its blob, too near to break the roundness.
    if (s.W <= 3 && s.H > s.W && s.y1 > s.m3 && s.W - s.page_lm(s.y1, s.dx) - s.page_rm(s.y1, s.dx) < s.W) return {};
    int w = 99;
    if (s.page_lm(s.y0 + s.H / 2, s.dx) > s.W / 8) w = s.page_lm(s.y1, s.dx) > s.W / 8 ? 97 : 95;
    // A round blob slanting down to the left is a small comma.
    if (s.page_lm(s.y1, s.dx) < s.page_lm(s.y0, s.dx) && s.page_rm(s.y0, s.dx) < s.page_rm(s.y1, s.dx)) return {};
    if (s.b->dots != 0) {
        s.out.add(':', w);
        w = penalise(w, 98);
    }
    return added(s, '.', w);
}

// A small mark below the middle of the x-height band with a tail to the
// lower left; with a merged dot above, a semicolon.
punctuation_verdict rule_comma(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(3 * s.H < 2 * (s.m4 - s.m1) && s.m2 + s.m3 < 2 * s.y0)) return {};
    if (3 * s.H <= 2 * s.W && s.ink(0, s.W / 2, s.H / 2, s.dy)) return {};
    int w = 100;
    if (s.H == 1 && s.W == 1) w = 98;
    const bool tiny = s.H == 2 && s.W == 1;
    if (tiny) w = 99;
    if (!tiny && s.H <= s.W) w = penalise(w, 99);
    if (s.m4 - s.m1 <= 2 * s.H) w = penalise(w, 98);
    if (s.page_lm(s.y1, s.dx) < s.page_lm(s.y0, s.dx) && s.page_rm(s.y1, s.dx) > s.page_rm(s.y0, s.dx)) {
        w = penalise(w, 99);
    } else {
        if (s.page_lm((s.y0 + s.y1 + 1) / 2, s.dx) < s.W / 2) w = penalise(w, 98);
        if (s.page_rm(s.y1, s.dx) < s.W / 2) w = penalise(w, 98);
        const int b = s.H > 5 ? 1 : 0;
        const int far = (s.W + 1) / 2;
        if (s.page_run(s.x0, s.y1 - b, WHITE, LEFT, s.dx) > far && s.page_run(s.x0, s.y1, WHITE, LEFT, s.dx) > far)
            w = penalise(w, 96);
    }
    if (s.b->dots == 1) {
        s.out.add(';', w);
        w = penalise(w, 99);
    }
    return added(s, ',', w);
}

// A short mark in the upper half of the line: one stroke or two.
punctuation_verdict rule_quotes(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(2 * s.H <= s.m4 - s.m1 && 2 * s.y0 < s.m2 + s.m3 && 3 * s.y1 <= s.m2 + 1 + 2 * s.m3)) return {};
    int w = 2 * s.y1 < s.m2 + s.m3 ? 100 : 96;
    if (s.m3 + 2 * s.m2 <= 3 * s.y1) w = penalise(w, 96);
    if (s.page_ink(s.x0, s.x1, (s.m2 + s.m3) / 2, s.m4)) w = penalise(w, 98);
    std::uint16_t code;
    if (s.W < 5 || s.page_cross_row(s.y1, s.x0, s.x1) != 2) {
        code = '\'';
        if (s.page_cross_row(s.y0, s.x0, s.x1) != 1) w = penalise(w, 96);
        if (s.page_cross_row((s.y0 + s.y1) / 2, s.x0, s.x1) != 1) w = penalise(w, 98);
        if (s.H < s.W) w = penalise(w, 96);
    } else {
        code = '"';
        const int cx = (s.x0 + s.x1) / 2;
        if (s.page_ink(cx, cx, s.y0, s.y1)) w = penalise(w, 96);
    }
    if (s.m1 + s.m2 < 2 * s.y0) w = penalise(w, 99);
    return added(s, code, w, w > 99);
}

// Where a tilde or a circumflex may lie: raised above the x-height line,
// as in typewriter faces, or on the middle of the x-height band, where
// most faces set the ASCII tilde and some the caret; in both cases well
// clear of the base line, so that no letter passes.
namespace {
bool above_base_line(const glyph_view& s) { return 2 * s.y0 < s.m2 + s.m3 && 3 * s.y1 < s.m2 + 2 * s.m3; }
}  // namespace

// A wave in the upper part of the line.
punctuation_verdict rule_tilde(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(2 * s.H < s.m4 - s.m1 && s.H <= s.W && s.W > 3 && s.H > 1 && above_base_line(s))) return {};
    // Low on the left, high on the right, two strokes in the top and the
    // bottom row.  Faces with thick stroke ends show the two strokes only
    // one row further in, so the rows next to the ends count as well.
    auto wave = [&](int top, int bottom) {
        return s.page_lm(bottom, s.W) < s.page_lm(top, s.W) && s.page_rm(top, s.W) < s.page_rm(bottom, s.W) &&
               s.page_cross_row(top, s.x0, s.x1) == 2 && s.page_cross_row(bottom, s.x0, s.x1) == 2;
    };
    if (!wave(s.y0, s.y1) && !(s.H > 3 && wave(s.y0 + 1, s.y1 - 1))) return {};
    return added(s, '~', 99);
}

// A roof in the upper part of the line: one stroke at the top, two at
// the foot.
punctuation_verdict rule_circumflex(const rule_context& ctx) {
    const glyph_view s(ctx);
    if (!(2 * s.H < s.m4 - s.m1 && s.H <= s.W && s.W > 2 && s.H > 1 && above_base_line(s))) return {};
    const int e = s.W / 8;
    auto narrows_left = [&](int y) { return s.page_lm(s.y0, s.W) > s.page_lm(y, s.W) - e; };
    auto narrows_right = [&](int y) { return s.page_rm(s.y0, s.W) > s.page_rm(y, s.W) - e; };
    if (!narrows_left(s.y1) && !narrows_left(s.y1 - 1)) return {};
    if (!narrows_right(s.y1) && !narrows_right(s.y1 - 1)) return {};
    if (s.page_cross_row(s.y0, s.x0, s.x1) != 1) return {};
    if (s.page_cross_row(s.y1, s.x0, s.x1) != 2 && s.page_cross_row(s.y1 - 1, s.x0, s.x1) != 2) return {};
    return added(s, '^', 99);
}

namespace {

constexpr punctuation_step steps[] = {
    {"dash", rule_dash, false},       {"equals", rule_equals, false}, {"colon", rule_colon, false},
    {"semicolon", rule_semicolon, false}, {"dot", rule_dot, true},  {"comma", rule_comma, true},
    {"quotes", rule_quotes, true},    {"tilde", rule_tilde, true},    {"circumflex", rule_circumflex, true},
};

}  // namespace

std::span<const punctuation_step> punctuation_rules() { return steps; }
