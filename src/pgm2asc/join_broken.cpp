// join_broken_halves: a letter whose middle column was lost is two boxes
// side by side, a pixel or two apart.  The gluing of broken characters only
// joins fragments lower than half a line, so these stay apart, and the
// rules read them as brackets, a c and an l, r and 1, L and J, two n, or
// not at all.  Two neighbours of one line are tried as one box when
//   - the gap between them is no wider than a thin stroke,
//   - their tops agree within an eighth of their height, or both reach the
//     x-height line (the stem of b, d or h rises above it on one side
//     only); likewise their bottoms, or both reach the base line,
//   - together they are no wider than a wide letter of the line,
//   - and either neither is read with certainty as a letter or digit, or
//     they stand a single pixel apart, are not two different letters
//     neither of which is a stem ("rn", "an", "ed"), and the facing edges
//     show a cut:
//       - each run of rows where both edges hold ink is a stroke crossing
//         the gap (no taller there than the ink is wide across it) or one
//         stem split lengthwise (both sides together no wider than an
//         outer stem, so "ll", "il" or "nn" fail),
//       - every stroke of one edge meets ink of the other (the n's foot
//         serif in "rn" meets nothing of the r),
//       - and in the columns at the same distance on both sides the ink
//         lies in the same rows, as a stroke that goes on across the gap
//         does (the stem of the l in "cl", "fl" or "Al" stands in rows the
//         left letter leaves white).
// They are joined when the rules then read the pair with certainty as a
// letter or digit that has its height (a capital or an ascender letter
// rises above the x-height; the halves of a capital are of one height) and
// is no wider than a quarter more than the same letter elsewhere on the
// page.  For the reading the gap is bridged on the page in the rows where
// both edges hold ink, so that a cut bowl is a bowl again, and the union
// is given the outline of the joined piece (a pair of certain letters must
// become one piece); the bridge stays when the pair is joined and goes
// when it is not.
//
// A box that the gluing of broken stems already made of two halves (it
// draws two pixels across the cut) still has their two outlines; it is
// retraced and read again the same way, its cut bridged where still open.
#include "pgm2asc/join_broken.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/box_geometry.h"
#include "core/list.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/whatletter.h"
#include "layout/slant.h"
#include "rules/probes.h"
#include "segment/box_index.h"
#include "segment/outline.h"
#include "segment/region_count.h"

namespace {

bool alnum(std::uint16_t c) { return c < 0x80 && std::isalnum(c); }

bool certain_letter(const box* b, int certainty) {
    return alnum(b->c) && b->numac > 0 && b->weights[0] >= certainty;
}

// Letters that are a stem and little else: what a half of a cut letter
// is read as.
bool stem_letter(std::uint16_t c) { return c < 0x80 && std::strchr("1IJLfijlt", c) != nullptr; }

bool black(pix* p, int x, int y, int threshold) { return read_pixel(p, x, y) < threshold; }

int run(pix* p, int x, int y, int max_len, int threshold, int direction) {
    return run_length(p, x, y, max_len, threshold, 1, direction);
}

// The first black run met from x towards the direction (3 right, 4 left),
// before the column stop; 0 when there is none.
int outer_stem(pix* p, int x, int stop, int y, int threshold, int direction) {
    const int step = direction == 3 ? 1 : -1, len = std::abs(stop - x);
    const int white = run_length(p, x, y, len, threshold, 0, direction);
    if (white >= len) return 0;
    return std::min(run(p, x + step * white, y, len - white, threshold, direction), len - white);
}

// True when the edges of a and b facing each other look like the two sides
// of one cut letter (see the head comment).
bool facing_edges_cut(const job* j, const box* a, const box* b) {
    pix* p = a->image;
    const int t = j->thresholdValue;
    const int ca = a->x1, cb = b->x0, gap = cb - ca - 1;
    const int y0 = std::min(a->y0, b->y0), y1 = std::max(a->y1, b->y1);
    const int wa = a->x1 - a->x0 + 1, wb = b->x1 - b->x0 + 1;
    auto ink_a = [&](int x, int y) { return y >= a->y0 && y <= a->y1 && x >= a->x0 && black(p, x, y, t); };
    auto ink_b = [&](int x, int y) { return y >= b->y0 && y <= b->y1 && x <= b->x1 && black(p, x, y, t); };

    // The rows where both edges hold ink: each run of them is a stroke
    // crossing the gap, or a stem split along it.
    std::vector<char> stem(y1 - y0 + 1, 0);
    int shared = 0, crossings = 0;
    for (int y = y0; y <= y1; y++) {
        if (!(ink_a(ca, y) && ink_b(cb, y))) continue;
        int e = y;
        while (e + 1 <= y1 && ink_a(ca, e + 1) && ink_b(cb, e + 1)) e++;
        shared += e - y + 1;
        const int tall = e - y + 1, mid = (y + e) / 2;
        const int left = run(p, ca, mid, wa, t, 4), right = run(p, cb, mid, wb, t, 3);
        const int across = left + gap + right;
        if (tall > across) {
            // A stem along the cut: as wide as the outer stems, not twice.
            const int outer = std::max(outer_stem(p, a->x0, ca - left, mid, t, 3),
                                       outer_stem(p, b->x1, cb + right, mid, t, 4));
                if (outer < 3 || across > outer + 1) return false;
            for (int k = y; k <= e; k++) stem[k - y0] = 1;
        } else {
            crossings++;
        }
        y = e;
    }
    if (shared == 0) return false;
    const bool split = std::find(stem.begin(), stem.end(), 1) != stem.end();

    // The strokes cut by the gap go on across it, so in the columns at the
    // same distance on either side the ink lies in the same rows (within a
    // row): a row of ink on one side needs ink on the other.  The stem of
    // an n or l just behind its serif, or the round side of a d, meets rows
    // the letter before it leaves white.  Beyond the facing edges of a
    // split stem the halves need not be alike (the cut is seldom in the
    // stem's middle, and the width test above decides), nor from
    // the first stem on into which two or more cut strokes run (the cut
    // top, bowl and foot of an a meet its stem just right of the cut; the
    // serif of the n in "rn" is one stroke).
    const int reach = std::min(std::max(3, (y1 - y0 + 1) / 10), std::min(wa, wb) / 4);
    const int allowed = std::max(2, (y1 - y0 + 1) / 4);
    auto has_stem = [&](int x, const box* k) {
        for (int y = k->y0; y <= k->y1; y++)
            if (2 * run_length(p, x, y, k->y1 - y + 1, t, 1, 2) >= k->y1 - k->y0 + 1) return true;
        return false;
    };
    for (int d = 0; d <= reach; d++) {
        const int xa = ca - d, xb = cb + d;
        if (d > 0 && (split || (crossings >= 2 && (has_stem(xa, a) || has_stem(xb, b))))) break;
        std::vector<char> alone_a(y1 - y0 + 1, 0), alone_b(y1 - y0 + 1, 0), met_a(y1 - y0 + 1, 0),
            met_b(y1 - y0 + 1, 0);
        int lonely = 0;
        for (int y = y0; y <= y1; y++) {
            if (stem[y - y0] || (d > 0 && ((y > y0 && stem[y - y0 - 1]) || (y < y1 && stem[y - y0 + 1])))) continue;
            const bool near_b = ink_b(xb, y) || ink_b(xb, y - 1) || ink_b(xb, y + 1);
            const bool near_a = ink_a(xa, y) || ink_a(xa, y - 1) || ink_a(xa, y + 1);
            if (ink_a(xa, y)) (near_b ? met_a : alone_a)[y - y0] = 1;
            if (ink_b(xb, y)) (near_a ? met_b : alone_b)[y - y0] = 1;
            lonely += alone_a[y - y0] + alone_b[y - y0];
        }
        if (lonely > allowed) return false;
        // On the facing edges (further in, a serif of the letter's own
        // may come close to the cut), each stroke on one side (a run of two or
        // more ink rows where both halves have rows) meets ink on the
        // other: the foot serif of the n in "rn" meets nothing of the r,
        // where a cut bowl only shifts by a row.  (The serif of a d's stem
        // stands above the bowl half and is no such stroke.)
        const int o0 = std::max(a->y0, b->y0) - y0, o1 = std::min(a->y1, b->y1) - y0;
        auto stroke_unmet = [&](const std::vector<char>& alone, const std::vector<char>& met) {
            for (int y = o0; y <= o1;) {
                if (!alone[y] && !met[y]) {
                    y++;
                    continue;
                }
                const int start = y;
                bool meets = false;
                for (; y <= o1 && (alone[y] || met[y]); y++) meets = meets || met[y];
                if (!meets && y - start >= 2) return true;
            }
            return false;
        };
        if (d == 0 && (stroke_unmet(alone_a, met_a) || stroke_unmet(alone_b, met_b))) return false;
    }
    return true;
}

// How a and b may be halves of one letter.
enum class halves { no, uncertain, cut };

halves halves_of_one(const job* j, const box* a, const box* b) {
    if (a->line == 0 || a->line != b->line || a->c == PICTURE || b->c == PICTURE) return halves::no;
    const int gap = b->x0 - a->x1 - 1;
    const int h = std::max(a->y1 - a->y0, b->y1 - b->y0) + 1;
    // Hairlines lost to a noisy scan leave the halves of a bowl (the two
    // brackets of an o) a little further apart than a cut does.
    if (gap < 0 || gap > std::max(2, j->avX / 6)) return halves::no;
    const bool has_band = a->m3 > a->m2;
    const bool tops = std::abs(a->y0 - b->y0) <= h / 8 ||
                      (has_band && std::max(a->y0, b->y0) <= a->m2 + h / 8);
    const bool bottoms = std::abs(a->y1 - b->y1) <= h / 8 ||
                         (has_band && std::min(a->y1, b->y1) >= a->m3 - h / 8);
    if (!tops || !bottoms) return halves::no;
    const int wide = std::max(2 * j->avX, has_band ? 2 * (a->m3 - a->m2) : 0);
    if (b->x1 - a->x0 + 1 > wide) return halves::no;
    // Halves of a letter reach over most of the x-height band.
    if (has_band && (std::min(a->y1, b->y1) - std::max(a->y0, b->y0)) * 2 < a->m3 - a->m2) return halves::no;
    if (!certain_letter(a, j->certainty) && !certain_letter(b, j->certainty)) return halves::uncertain;
    if (gap > std::max(1, j->avX / 8)) return halves::no;
    // Two different letters read with certainty, neither a stem, are two
    // letters ("rn", "an", "ed", "rv"): the halves of a cut letter are a
    // stem (r and 1, L and J, t and l), a bracket, or twice the same
    // letter (the halves of an m are two n).
    if (certain_letter(a, j->certainty) && certain_letter(b, j->certainty) && a->c != b->c &&
        !stem_letter(a->c) && !stem_letter(b->c))
        return halves::no;
    // Letters read with certainty are doubted only across the narrowest
    // gap: two letters set tight stand two pixels apart as often as one.
    if (gap > std::max(1, j->avX / 16)) return halves::no;
    return facing_edges_cut(j, a, b) ? halves::cut : halves::no;
}

// The pixels painted across the gap, with what they were before.
struct bridge {
    std::vector<int> x, y;
    std::vector<unsigned char> was;
    int nearest2 = 0;  // the squared distance the strokes close (paint_nearest)
    int places = 0;    // the places they close (paint_nearest)
};

// Paints the columns between xl and xr black in every row from y0 to y1
// where both columns hold ink: the cut strokes join again, and a cut bowl
// closes into a hole.
bridge paint_bridge(pix* p, int xl, int xr, int y0, int y1, int threshold) {
    bridge br;
    for (int y = y0; y <= y1; y++) {
        if (!black(p, xl, y, threshold) || !black(p, xr, y, threshold)) continue;
        for (int x = xl + 1; x < xr; x++) {
            if (x < 0 || y < 0 || x >= p->width || y >= p->height) continue;
            br.x.push_back(x), br.y.push_back(y), br.was.push_back(p->pixels[x + y * p->width]);
            change_pixel(p, x, y, 0x07, 0);
        }
    }
    return br;
}

// Paints what a closing of the ink between columns xl and xr adds: the
// white pixels within the rectangle x0..x1, y0..y1 that lie within r of
// ink on both sides of them, left and right or above and below, or on the
// two ends of a diagonal (a square of side 2r + 1 rolled over the ink).
// Where noise took the hairlines of a letter, its pieces end a few pixels
// apart in different rows, which the row bridge does not join.
bridge paint_closing(pix* p, int xl, int xr, int y0, int y1, int r, int threshold) {
    bridge br;
    // Painted within xl - r .. xr + r, y0 .. y1; worked out over a margin
    // of 2r more, so that the square rolls round the letter's ends too.
    const int px0 = xl - r, px1 = xr + r, py0 = y0, py1 = y1;
    const int x0 = std::max(0, px0 - 2 * r), x1 = std::min(p->width - 1, px1 + 2 * r);
    y0 = std::max(0, y0 - 2 * r), y1 = std::min(p->height - 1, y1 + 2 * r);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w <= 0 || h <= 0) return br;
    std::vector<char> ink(static_cast<std::size_t>(w) * h), grown(ink.size(), 0), closed(ink.size(), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) ink[y * w + x] = black(p, x0 + x, y0 + y, threshold);
    // Dilation, then erosion, by the square; the border counts as white.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int dy = -r; dy <= r && !grown[y * w + x]; dy++)
                for (int dx = -r; dx <= r; dx++) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && v >= 0 && u < w && v < h && ink[v * w + u]) {
                        grown[y * w + x] = 1;
                        break;
                    }
                }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool all = true;
            for (int dy = -r; dy <= r && all; dy++)
                for (int dx = -r; dx <= r && all; dx++) {
                    const int u = x + dx, v = y + dy;
                    all = u >= 0 && v >= 0 && u < w && v < h && grown[v * w + u];
                }
            closed[y * w + x] = all;
        }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (!closed[y * w + x] || ink[y * w + x]) continue;
            const int px = x0 + x, py = y0 + y;
            if (px < px0 || px > px1 || py < py0 || py > py1) continue;
            br.x.push_back(px), br.y.push_back(py), br.was.push_back(p->pixels[px + py * p->width]);
            change_pixel(p, px, py, 0x07, 0);
        }
    return br;
}

void remove_bridge(pix* p, const bridge& br) {
    for (std::size_t i = 0; i < br.x.size(); i++) p->pixels[br.x[i] + br.y[i] * p->width] = br.was[i];
}

// Appends frame f of src to dst; false when dst has no room for it.
bool copy_frame(box& dst, const box& src, int f) {
    const int s0 = f > 0 ? src.frame_end[f - 1] : 0, n = src.frame_end[f] - s0;
    const int d0 = dst.num_frames > 0 ? dst.frame_end[dst.num_frames - 1] : 0;
    if (dst.num_frames >= MaxNumFrames || d0 + n > MAX_FRAME_VECTORS) return false;
    for (int i = 0; i < n; i++) {
        dst.frame_points[d0 + i][0] = src.frame_points[s0 + i][0];
        dst.frame_points[d0 + i][1] = src.frame_points[s0 + i][1];
    }
    const int k = dst.num_frames++;
    dst.frame_end[k] = d0 + n;
    dst.frame_area[k] = src.frame_area[f];
    dst.frame_steps[k] = src.frame_steps[f];
    return true;
}

// With the gap bridged the halves are one piece of ink, but their
// outlines still tell of two: the rules that measure outlines would read
// the pair as two strokes.  The union gets the outline of the joined piece
// instead, followed by the holes and the parts that lie apart from it (a
// mark above the letter).  Nothing changes when the piece reaches beyond
// the pair (it touches a neighbour) or the outlines do not fit.  Returns
// the number of outer outlines the new one replaced (0: nothing changed,
// also when they do not lie side by side).
int retrace_union(box& u, int threshold, bool side_by_side = true) {
    pix* p = u.image;
    int sx = -1, sy = -1;
    for (int y = u.y0; y <= u.y1 && sx < 0; y++)
        for (int x = u.x0; x <= u.x1; x++)
            if (black(p, x, y, threshold)) {
                sx = x, sy = y;
                break;
            }
    if (sx < 0 || black(p, sx - 1, sy, threshold)) return 0;
    box fresh = u;
    fresh.num_frames = 0;
    fresh.x0 = fresh.x1 = sx, fresh.y0 = fresh.y1 = sy;  // the trace widens it to the piece
    if (frame_vector(&fresh, sx, sy, threshold, 1, 1, 2) <= 0) return 0;
    // The joined piece fills the pair's rectangle (but for a row or so that
    // the smoothing may have taken off); a piece that does not (a mark
    // above the letter, traced first, or two dots bridged into a bar)
    // leaves the outlines as they are.
    const int slack = std::max(1, (u.y1 - u.y0 + 1) / 16);
    if (fresh.x0 > u.x0 + slack || fresh.x1 < u.x1 - slack || fresh.y0 > u.y0 + slack || fresh.y1 < u.y1 - slack ||
        fresh.x0 < u.x0 || fresh.x1 > u.x1 || fresh.y0 < u.y0 || fresh.y1 > u.y1)
        return 0;
    const int px0 = fresh.x0, px1 = fresh.x1, py0 = fresh.y0, py1 = fresh.y1;
    fresh.x0 = u.x0, fresh.x1 = u.x1, fresh.y0 = u.y0, fresh.y1 = u.y1;
    // The outer outlines the new one replaces; two of them must lie side by
    // side (a mark above its letter is no half of it).
    int parts = 1, merged = 0, left_end = px1 + 1, right_start = px0 - 1;
    for (int f = 0; f < u.num_frames; f++) {
        const int s0 = f > 0 ? u.frame_end[f - 1] : 0;
        bool apart = true;
        int fx0 = px1, fx1 = px0;
        for (int i = s0; i < u.frame_end[f]; i++) {
            const int x = u.frame_points[i][0], y = u.frame_points[i][1];
            apart = apart && (x < px0 || x > px1 || y < py0 || y > py1);
            fx0 = std::min(fx0, x), fx1 = std::max(fx1, x);
        }
        if (u.frame_area[f] >= 0 && !apart) {
            merged++;
            left_end = std::min(left_end, fx1);
            right_start = std::max(right_start, fx0);
            continue;
        }
        if (!copy_frame(fresh, u, f)) return 0;
        if (u.frame_area[f] >= 0) parts++;
    }
    if (merged < 2 || (side_by_side && left_end >= right_start)) return 0;
    fresh.boxes = parts;
    fresh.ref_x = sx, fresh.ref_y = sy;
    u = fresh;
    return merged;
}

// A copy of the record that owns no strings and forgets its reading: the
// mark a half was read with (the cut top of an a looks like an acute
// accent over a c) must not be put on the letter the union is read as.
box detached_copy(const box* b) {
    box c = *b;
    c.numac = 0;
    c.mod = 0;
    c.dots = 0;
    for (char*& s : c.alt_string) s = nullptr;
    c.c = UNKNOWN;
    return c;
}

// A letter that rises above the x-height (a capital, a digit, b d f h k l
// t) must do so on a line whose letters rise above it: "an" set tight
// reads as an M, at the height of an a.
bool fits_height(const box& u) {
    const int rise = u.m2 - u.m1;
    if (u.m1 <= 0 || u.m3 <= u.m2 || 4 * rise < u.m3 - u.m2) return true;
    // (Capitals shaped like their small letters may be either.)
    const bool tall = (std::isupper(u.c) && !std::strchr("COPSUVWXZ", u.c)) || std::isdigit(u.c) ||
                      std::strchr("bdfhklt", u.c);
    return !tall || 2 * u.y0 < u.m1 + u.m2;
}

// The widths of the letters the page reads with certainty, to tell a
// letter from two: "rn" set tight reads as an m, but half as wide again
// as the m of the page.  A letter the page does not hold is measured
// against the x-height: no small letter is wider than 1.4 times it but m
// and w (1.8), no capital or digit wider than 1.6 times it but M and W
// (2.0).
struct letter_widths {
    std::vector<std::vector<std::pair<int, const box*>>> of = decltype(of)(128);

    // A box a hair's gap from a neighbour may be half a letter itself (the
    // halves of an m read as n), so it does not count.
    letter_widths(const box_table& t, const job* j) {
        const int hair = std::max(1, j->avX / 8);
        auto close = [&](const box* l, const box* r) {
            return l->line == r->line && r->x0 > l->x1 && r->x0 - l->x1 - 1 <= hair;
        };
        for (int i = 0; i < t.size(); i++) {
            const box* b = t.boxes[i];
            if (!certain_letter(b, j->certainty)) continue;
            if ((i > 0 && close(t.boxes[i - 1], b)) || (i + 1 < t.size() && close(b, t.boxes[i + 1]))) continue;
            of[b->c].push_back({b->x1 - b->x0 + 1, b});
        }
    }

    // u is the union of a and b, whose own readings do not count.
    bool plausible(const box& u, const box* a, const box* b) const {
        if (!alnum(u.c) || !fits_height(u)) return false;
        // The halves of a capital or a digit are as high as each other;
        // "th" read as N is not.
        const int h = u.y1 - u.y0 + 1;
        if ((std::isupper(u.c) || std::isdigit(u.c)) && (8 * std::abs(a->y0 - b->y0) > h || 8 * std::abs(a->y1 - b->y1) > h))
            return false;
        std::vector<int> w;
        for (const auto& [width, k] : of[u.c])
            if (k != a && k != b) w.push_back(width);
        // The guide lines of a short line may lie a row or two inside its
        // letters: a small letter's own height is its x-height.
        const bool x_height_letter = std::strchr("acemnorsuvwxz", u.c) != nullptr;
        const int width = u.x1 - u.x0 + 1;
        const int xh = std::max(u.m3 - u.m2, x_height_letter ? u.y1 - u.y0 + 1 : 0);
        if (!w.empty()) {
            std::nth_element(w.begin(), w.begin() + w.size() / 2, w.end());
            return 4 * width <= 5 * w[w.size() / 2];
        }
        if (xh <= 0) return false;
        const bool wide = std::strchr("mwMW", u.c) != nullptr;
        const int tenths = std::islower(u.c) ? (wide ? 18 : 14) : (wide ? 20 : 16);
        return 10 * width <= tenths * xh;
    }
};

int holes(const box* k) {
    int n = 0;
    for (int f = 0; f < std::min(k->num_frames, MaxNumFrames); f++) n += k->frame_area[f] < 0;
    return n;
}

// Whether u, read from the doubted pieces a and b, is a small letter they
// can be pieces of: a letter of x-height keeps within the x-height band
// (the T of "Th" rises above an m), and a letter without a hole holds no
// piece with one (the e of "le" is no part of a k), nor a hole the
// bridges closed (the sides of an o joined at top and foot are no u).  Two
// pieces are no stem ("ll" one pixel apart is no l).
bool small_letter_of(const box& u, const box* a, const box* b, int threshold) {
    if (u.c >= 0x80 || !std::islower(u.c) || stem_letter(u.c)) return false;
    const int xh = u.m3 - u.m2;
    if (std::strchr("acemnorsuvwxz", u.c) && (u.y0 < u.m2 - xh / 4 || u.y1 > u.m3 + xh / 4)) return false;
    if (std::strchr("abdegopq", u.c)) return true;
    if (holes(a) > 0 || holes(b) > 0) return false;
    // (A pixel or two the bridges wall in beside a stroke is no bowl.)
    holes_list closed{};
    const int n = num_hole(u.x0, u.x1, u.y0, u.y1, u.image, threshold, &closed);
    for (int k = 0; k < std::min(n, 3); k++)
        if (16 * closed.hole[k].size >= xh * xh && closed.hole[k].size >= 3) return false;
    return true;
}

// The lines whose letters break.  A letter broken at its hairlines leaves
// pieces that read with certainty as capitals and digits in the middle of
// a word ("TF1c" for "The", "7q" for n); a clean line has none but in
// names and codes.  On a line with two or more of them a piece read with
// certainty may be a piece too; on a clean line two letters one pixel
// apart ("cl", "ll") are two letters.  Signs such as "<" and ">" standing
// in a word of small letters are such pieces too.
struct breaking_lines {
    std::vector<int> odd;

    breaking_lines(const box_table& t, const job* j) {
        const box* prev = nullptr;
        for (int i = 0; i < t.size(); i++) {
            const box* b = t.boxes[i];
            if (b->line <= 0 || b->c == PICTURE || b->c >= 0x80) {
                prev = nullptr;
                continue;
            }
            const bool in_word = prev && prev->line == b->line && prev->m3 > prev->m2 &&
                                 3 * (b->x0 - prev->x1 - 1) < prev->m3 - prev->m2;
            const bool after_small = in_word && prev->c < 0x80 && std::islower(prev->c);
            const bool after_letter = in_word && prev->c < 0x80 && std::isalpha(prev->c);
            // A sign that no word holds (the right side of an o cut at
            // its top and foot reads as ">") counts as well.
            const bool sign = after_small && b->c < 0x80 && std::strchr("<>^~", b->c) && b->c != 0;
            if ((certain_letter(b, j->certainty) &&
                 ((std::isupper(b->c) && after_small) || (std::isdigit(b->c) && after_letter))) ||
                sign) {
                if (b->line >= static_cast<int>(odd.size())) odd.resize(b->line + 1, 0);
                odd[b->line]++;
            }
            prev = b;
        }
    }

    bool breaks(int line) const { return line > 0 && line < static_cast<int>(odd.size()) && odd[line] >= 2; }
};

// The check that the union is no wider than its letter: the widths of the
// page and the halves it is made of; for halves doubted for their
// readings, also that it is a small letter they can be pieces of.
struct width_check {
    const letter_widths& widths;
    const box* a;
    const box* b;
    bool doubted = false;
};

// Reads u, a detached copy, with the gap between columns xl and xr
// bridged (none when xl + 1 = xr); true when it reads with certainty as a
// letter or digit (and, given widths, is no wider than that letter on the
// page).  Otherwise the bridge goes and u's alternatives are freed.  With
// must_retrace a box whose outlines stay those of its pieces is not read.
// upright: u is a copy sheared upright, read as it stands.  closing > 0
// closes the gap over that many columns instead of bridging it.
bool reads_joined(const job* j, box& u, int xl, int xr, const width_check* widths, bool must_retrace,
                  int closing = 0, bool upright = false, bool side_by_side = true) {
    const bridge br = closing > 0 ? paint_closing(u.image, xl, xr, u.y0, u.y1, closing, j->thresholdValue)
                                  : paint_bridge(u.image, xl, xr, u.y0, u.y1, j->thresholdValue);
    // A union read as a plain letter is one piece: marks left apart (the
    // dots of an o beside an l) belong to a letter of their own.
    const int merged = retrace_union(u, j->thresholdValue, side_by_side);
    if ((merged < 2 && must_retrace) || (merged >= 2 && u.boxes > 1)) {
        remove_bridge(u.image, br);
        return false;
    }
    const std::uint16_t code =
        upright ? whatletter_as_it_stands(&u, j->thresholdValue) : whatletter(&u, j->thresholdValue);
    const int w = testac(&u, code);
    if (alnum(code) && w >= j->certainty && (!widths || widths->widths.plausible(u, widths->a, widths->b)) &&
        (!widths || !widths->doubted || small_letter_of(u, widths->a, widths->b, j->thresholdValue))) {
        if (j->verbose)
            std::fprintf(stderr, "# joined broken halves at %d %d as %c (%d)\n", u.x0, u.y0,
                         code < 0x80 ? static_cast<char>(code) : '_', w);
        return true;
    }
    remove_bridge(u.image, br);
    box_free_alternatives(&u);
    return false;
}

// b takes the joined reading u over (b's number stays).
void take_union(box* b, box& u) {
    box_free_alternatives(b);
    const int num = b->num;
    *b = u;
    b->num = num;
    for (char*& s : u.alt_string) s = nullptr;
}

// A box glued from pieces side by side (the gluing of broken stems draws
// two pixels across the cut) that reads with no certainty; the cut itself
// may still be open in the rows that were not drawn.
bool glued_halves(const job* j, const box* b) {
    if (b->line == 0 || b->c == PICTURE || b->boxes < 2 || certain_letter(b, j->certainty)) return false;
    return b->m3 > b->m2 && 2 * (b->y1 - b->y0) >= b->m3 - b->m2;
}

// The column of a glued box where the halves meet: at most the two drawn
// pixels of ink, and less than in the columns on both sides; -1 when there
// is none.
int open_cut(const job* j, const box* b) {
    auto ink = [&](int x) {
        int n = 0;
        for (int y = b->y0; y <= b->y1; y++) n += black(b->image, x, y, j->thresholdValue);
        return n;
    };
    for (int x = b->x0 + 1; x < b->x1; x++) {
        const int n = ink(x);
        if (n <= 2 && ink(x - 1) > n && ink(x + 1) > n) return x;
    }
    return -1;
}

// Two neighbours of a slanted line as an upright face has them: their own
// ink (that of other neighbours erased) in an image of its own, each row
// moved left by its offset from the base line, so that the halves of a
// cut italic letter stand side by side as upright halves do.  a, b and
// their union u are records in the image's coordinates; a and b keep the
// readings of the page's boxes (they own no strings), u has none.
struct sheared_pair {
    std::vector<unsigned char> pixels;
    pix image{};
    box a{}, b{}, u{};
};

constexpr int PAIR_MARGIN = 2;

bool make_sheared_pair(const job* j, const box* a, const box* b, int shear, sheared_pair& s) {
    pix* page = a->image;
    const int t = j->thresholdValue;
    const int x0 = std::min(a->x0, b->x0), x1 = std::max(a->x1, b->x1);
    const int y0 = std::min(a->y0, b->y0), y1 = std::max(a->y1, b->y1);
    const int m3 = a->m3;
    // A black pixel of a to start the fill of its own ink from.
    int sx = -1, sy = -1;
    for (int y = a->y1; y >= a->y0 && sx < 0; y--)
        for (int x = a->x0; x <= a->x1; x++)
            if (black(page, x, y, t)) {
                sx = x, sy = y;
                break;
            }
    if (sx < 0) return false;
    pix own;
    if (!copy_own_pixels(page, x0, y0, x1, y1, sx, sy, t, own)) return false;
    const int W = x1 - x0 + 1, H = y1 - y0 + 1;
    const int off_top = shear_offset(y0, m3, shear), off_bottom = shear_offset(y1, m3, shear);
    const int max_off = std::max(off_top, off_bottom), min_off = std::min(off_top, off_bottom);
    const int NW = W + (max_off - min_off) + 2 * PAIR_MARGIN, NH = H + 2 * PAIR_MARGIN;
    auto map_x = [&](int x, int y) { return x - x0 - shear_offset(y, m3, shear) + max_off + PAIR_MARGIN; };
    auto map_y = [&](int y) { return y - y0 + PAIR_MARGIN; };
    s.pixels.assign(static_cast<std::size_t>(NW) * NH, 0xF8);
    s.image = pix{s.pixels.data(), NW, NH, 1};
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            s.pixels[static_cast<std::size_t>(map_x(x0 + x, y0 + y) + map_y(y0 + y) * NW)] =
                static_cast<unsigned char>(own.pixels[x + y * W] & ~7);
    std::free(own.pixels);
    // Each half's rectangle from its outline sheared; the readings stay.
    auto place = [&](const box* from, box& to) {
        to = *from;
        for (char*& str : to.alt_string) str = nullptr;
        to.image = &s.image;
        const int n = from->num_frames > 0 ? std::min(from->frame_end[std::min(from->num_frames, MaxNumFrames) - 1], MAX_FRAME_VECTORS) : 0;
        if (n == 0) return false;
        for (int k = 0; k < n; k++) {
            const int x = from->frame_points[k][0], y = from->frame_points[k][1];
            to.frame_points[k][0] = map_x(x, y), to.frame_points[k][1] = map_y(y);
            if (k == 0 || to.frame_points[k][0] < to.x0) to.x0 = to.frame_points[k][0];
            if (k == 0 || to.frame_points[k][0] > to.x1) to.x1 = to.frame_points[k][0];
        }
        to.y0 = map_y(from->y0), to.y1 = map_y(from->y1);
        to.m1 = map_y(from->m1), to.m2 = map_y(from->m2), to.m3 = map_y(from->m3), to.m4 = map_y(from->m4);
        to.ref_x = map_x(from->ref_x, from->ref_y), to.ref_y = map_y(from->ref_y);
        return true;
    };
    if (!place(a, s.a) || !place(b, s.b)) return false;
    box da = detached_copy(a), db = detached_copy(b);
    merge_boxes(&da, &db);
    if (!place(&da, s.u)) return false;
    s.u.x0 = std::min(s.a.x0, s.b.x0), s.u.x1 = std::max(s.a.x1, s.b.x1);
    return true;
}

// The slanted-line form of the joining below: the pair sheared upright
// passes the same tests and is read as it stands.  True when a took the
// union.
bool join_sheared(const job* j, box* a, box* b, int shear, const letter_widths& widths) {
    // Sheared at a low resolution, a round letter and a stem beside it
    // come as close as the halves of one letter ("ol" read as d): only
    // halves that are no letter for certain, or a stem, are tried.
    for (const box* k : {a, b})
        if (certain_letter(k, j->certainty) && !stem_letter(k->c)) return false;
    // A letter stands on the base line; two marks above it (the strokes
    // of a double quote, closer sheared) are no halves of one.
    if (a->m3 > a->m2 && 4 * std::max(a->y1, b->y1) < 4 * a->m3 - (a->m3 - a->m2)) return false;
    sheared_pair s;
    if (!make_sheared_pair(j, a, b, shear, s)) return false;
    const halves kind = halves_of_one(j, &s.a, &s.b);
    if (kind == halves::no) return false;
    const width_check check{widths, a, b};
    if (!reads_joined(j, s.u, s.a.x1, s.b.x0, &check, kind == halves::cut, 0, true)) return false;
    box ua = detached_copy(a), ub = detached_copy(b);
    merge_boxes(&ua, &ub);
    copy_alternatives(s.u, ua);
    box_free_alternatives(&s.u);
    take_union(a, ua);
    return true;
}

// Pieces a hairline left apart along a slant.  At small sizes and in
// hairline faces the threshold takes the thin joins of a letter, and the
// cut between the pieces runs along the diagonal hairline: the pieces of an
// n ("l]"), u ("L>", "Lt") or e ("c^") overlap in columns or meet only
// corner to corner, so the cut tests above (a straight cut down a column)
// never see them.

// The ink of k: the pieces connected (8-way) to the outer outlines of k
// within the rectangle x0..x1, y0..y1; one byte a pixel, row by row.
std::vector<char> own_ink(const job* j, const box* k, int x0, int y0, int x1, int y1) {
    pix* p = k->image;
    const int W = x1 - x0 + 1, H = y1 - y0 + 1, t = j->thresholdValue;
    std::vector<char> ink(static_cast<std::size_t>(W) * H, 0);
    std::vector<std::pair<int, int>> todo;
    auto push = [&](int x, int y) {
        if (x < x0 || x > x1 || y < y0 || y > y1 || x < k->x0 || x > k->x1 || y < k->y0 || y > k->y1) return;
        char& c = ink[(y - y0) * W + (x - x0)];
        if (c || !black(p, x, y, t)) return;
        c = 1;
        todo.push_back({x, y});
    };
    const int n = k->num_frames > 0 ? k->frame_end[std::min(k->num_frames, MaxNumFrames) - 1] : 0;
    for (int f = 0, s0 = 0; f < std::min(k->num_frames, MaxNumFrames); s0 = k->frame_end[f], f++) {
        if (k->frame_area[f] < 0) continue;
        for (int i = s0; i < std::min(k->frame_end[f], n); i++) push(k->frame_points[i][0], k->frame_points[i][1]);
    }
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) push(x + dx, y + dy);
    }
    return ink;
}

// Where two pieces are to be closed: their edge pixels (ink of one piece
// alone with a side neighbour that is not; the nearest pixels of two
// pieces always lie on their edges), the squared distance of the nearest
// pair and the midpoint (twice, in pixels) of the nearest pair, and of the
// nearest pair at a second place away from the first, if any.
struct closing_plan {
    // The pairs of edge pixels, one of each piece, close enough to be
    // closed (squared distance at most reach² + reach, the most any
    // stroke below may span), in the order of a's pixels, then b's.
    struct pair {
        int ax, ay, bx, by, d2;
    };
    std::vector<pair> pairs;
    int nearest2 = 0, mx = 0, my = 0;
    int second2 = 0, sx = 0, sy = 0;
    bool found = false, twice = false;
    int apart = 0;

    bool elsewhere(int x2, int y2) const { return std::max(std::abs(x2 - mx), std::abs(y2 - my)) > apart; }
};

int distance2(int ax, int ay, int bx, int by) { return (ax - bx) * (ax - bx) + (ay - by) * (ay - by); }

closing_plan plan_closing(const std::vector<char>& ia, const std::vector<char>& ib, int W, int H, int reach) {
    closing_plan plan;
    auto only = [&](const std::vector<char>& own, const std::vector<char>& other, int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H && own[y * W + x] && !other[y * W + x];
    };
    auto edges = [&](const std::vector<char>& own, const std::vector<char>& other, std::vector<std::pair<int, int>>& out) {
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (only(own, other, x, y) && (!only(own, other, x - 1, y) || !only(own, other, x + 1, y) ||
                                               !only(own, other, x, y - 1) || !only(own, other, x, y + 1)))
                    out.push_back({x, y});
    };
    std::vector<std::pair<int, int>> pa, pb;
    edges(ia, ib, pa);
    edges(ib, ia, pb);
    // a's edge pixels by row (they were found row by row), so that each of
    // b's looks only at the rows within the reach.
    std::vector<int> row(H + 1, 0);
    for (const auto& e : pa) row[e.second + 1]++;
    for (int y = 0; y < H; y++) row[y + 1] += row[y];
    const int cap = reach * reach + reach;
    std::vector<std::pair<long long, closing_plan::pair>> found;
    for (int k = 0; k < static_cast<int>(pb.size()); k++) {
        const auto [bx, by] = pb[k];
        for (int y = std::max(0, by - reach); y <= std::min(H - 1, by + reach); y++)
            for (int i = row[y]; i < row[y + 1]; i++) {
                const auto [ax, ay] = pa[i];
                if (std::abs(ax - bx) > reach) continue;
                const int d = distance2(ax, ay, bx, by);
                if (d <= cap) found.push_back({static_cast<long long>(i) * static_cast<long long>(pb.size()) + k, {ax, ay, bx, by, d}});
            }
    }
    std::sort(found.begin(), found.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    plan.pairs.reserve(found.size());
    for (const auto& f : found) plan.pairs.push_back(f.second);
    // The first nearest pair among those whose midpoint the test lets pass.
    auto nearest = [&](auto&& passes, int& mx2, int& my2) {
        int best = reach * reach + 1;
        for (const auto& q : plan.pairs)
            if (q.d2 < best && passes(q.ax + q.bx, q.ay + q.by)) best = q.d2, mx2 = q.ax + q.bx, my2 = q.ay + q.by;
        return best;
    };
    plan.nearest2 = nearest([](int, int) { return true; }, plan.mx, plan.my);
    plan.found = plan.nearest2 <= reach * reach;
    if (!plan.found) return plan;
    // The second place lies beyond the reach from the first.
    plan.apart = 2 * std::max(2, reach);
    plan.second2 = nearest([&](int x2, int y2) { return plan.elsewhere(x2, y2); }, plan.sx, plan.sy);
    plan.twice = plan.second2 <= reach * reach;
    return plan;
}

// Paints straight strokes from every edge pixel of one piece to every edge
// pixel of the other that lies no further than the nearest pair (plus half
// a pixel): the gap is closed where the outlines come closest, in
// whatever direction that is.  Pieces that come close in a second place,
// away from the first (the two sides of an o that lost the hairlines at
// its top and its foot), are closed there too when places is 2: with one
// gap closed, an o reads as a u.
bridge paint_nearest(pix* p, const closing_plan& plan, int x0, int y0, int threshold, int places) {
    bridge br;
    if (!plan.found) return br;
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= p->width || y >= p->height || black(p, x, y, threshold)) return;
        br.x.push_back(x), br.y.push_back(y), br.was.push_back(p->pixels[x + y * p->width]);
        change_pixel(p, x, y, 0x07, 0);
    };
    // Within half a pixel of the nearest distance: d² ≤ best + √best + ¼.
    auto paint = [&](int best, auto&& passes) {
        int limit = best;
        while ((limit + 1) * 4 <= 4 * best + 4 * static_cast<int>(std::sqrt(static_cast<double>(best))) + 1) limit++;
        for (const auto& [ax, ay, bx, by, d] : plan.pairs) {
            if (d > limit || !passes(ax + bx, ay + by)) continue;
            // The stroke steps sideways or up and down, never corner to
            // corner alone: a bowl closed by a corner would still let
            // its hole out.
            const int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
            int px = x0 + ax, py = y0 + ay;
            for (int s = 1; s <= steps; s++) {
                const double f = static_cast<double>(s) / steps;
                const int x = x0 + ax + static_cast<int>(std::lround((bx - ax) * f));
                const int y = y0 + ay + static_cast<int>(std::lround((by - ay) * f));
                if (x != px && y != py) put(x, py);
                if (s < steps) put(x, y);
                px = x, py = y;
            }
        }
    };
    paint(plan.nearest2, [&](int x2, int y2) { return !plan.elsewhere(x2, y2); });
    br.nearest2 = plan.nearest2;
    br.places = 1;
    if (places > 1 && plan.twice) {
        paint(plan.second2, [&](int x2, int y2) { return plan.elsewhere(x2, y2); });
        br.places = 2;
    }
    return br;
}

// What a piece may be read as to be tried: no letter or digit for
// certain, or a mark or bracket (the tail of a cut e standing as ^, the
// right half of an n as ]).  A dotted i or j is a whole letter.
bool loose_piece(const job* j, const box* k) {
    if (k->c == PICTURE || k->dots > 0) return false;
    if (k->c == 'i' || k->c == 'j' || k->c == ';' || k->c == ':' || k->c == '!' || k->c == '?') return false;
    return !certain_letter(k, j->certainty);
}

// A piece read with certainty as a stem, a digit or a capital inside a
// word of small letters is what a letter broken at its hairlines leaves
// (the stem of an h as F and its arch as 1, a u as "Lt" or "te", an n as
// "rl", an e as "Gx"): its certainty is no proof.  Two such readings, or
// one beside a small letter, are tried as one letter; two small letters
// neither of which is a stem ("rn", "ec") are two.
bool doubtful_reading(const box* k) {
    if (k->c >= 0x80 || k->dots > 0 || k->c == 'i' || k->c == 'j') return false;
    return stem_letter(k->c) || std::isdigit(k->c) || std::isupper(k->c);
}


// A small letter with its hole, read with certainty, is a letter of its
// own: the o of "ol" is no bowl of a d.
bool doubtful_pair(const job* j, const box* a, const box* b) {
    for (const box* k : {a, b}) {
        if (k->dots > 0 || k->c == 'i' || k->c == 'j' || !alnum(k->c)) return false;
        if (!doubtful_reading(k) && certain_letter(k, j->certainty) && holes(k) > 0) return false;
    }
    return doubtful_reading(a) || doubtful_reading(b);
}

bool join_nearest(const job* j, box* a, box* b, int shear, const letter_widths& widths, const breaking_lines& lines) {
    if (a->line == 0 || a->line != b->line || a->m3 <= a->m2) return false;
    if (b->x0 <= a->x0 || b->x1 <= a->x1) return false;
    // Never a letter read with certainty ("ri", "rn", "cl" stay apart):
    // both pieces uncertain or marks; or a stem read with certainty (the
    // stem of a cut e, n or u as L or l) beside a mark that does not fit
    // its place: a piece of x-height read as a bracket or a sign (the
    // rest of a cut n as "]", of an e as ">").  A bracket in its place
    // rises above the x-height or hangs below the base line ("I)" is no q).
    const int xh = a->m3 - a->m2;
    const bool la = loose_piece(j, a), lb = loose_piece(j, b);
    auto stem_beside_mark = [&](const box* stem, const box* mark) {
        return stem_letter(stem->c) && stem->c != 'i' && stem->c != 'j' && loose_piece(j, mark) && !alnum(mark->c) &&
               mark->c != UNKNOWN && mark->y0 >= a->m2 - xh / 4 && mark->y1 <= a->m3 + xh / 4;
    };
    const bool marks = (la && lb) || stem_beside_mark(a, b) || stem_beside_mark(b, a);
    const bool stems = stem_letter(a->c) && stem_letter(b->c) && a->c != 'i' && a->c != 'j' && b->c != 'i' && b->c != 'j';
    // On a breaking line a small letter beside a piece that reads as
    // nothing within the x-height band may be the rest of one letter (the
    // c and the right side of an o).
    auto letter_beside_piece = [&](const box* letter, const box* piece) {
        return certain_letter(letter, j->certainty) && letter->c < 0x80 && std::islower(letter->c) &&
               letter->dots == 0 && letter->c != 'i' && letter->c != 'j' && holes(letter) == 0 &&
               loose_piece(j, piece) && !alnum(piece->c) && piece->y0 >= a->m2 - xh / 4 &&
               piece->y1 <= a->m3 + xh / 4;
    };
    const bool breaks = lines.breaks(a->line);
    const bool doubted = ((breaks || stems) && doubtful_pair(j, a, b)) ||
                         (breaks && (letter_beside_piece(a, b) || letter_beside_piece(b, a)));
    if (!marks && !doubted) return false;
    // The union is of letter size: no wider than a wide letter, no taller
    // than from the ascender to the descender line, and each piece lies
    // over the x-height band.
    const int x0 = a->x0, x1 = std::max(a->x1, b->x1), y0 = std::min(a->y0, b->y0), y1 = std::max(a->y1, b->y1);
    if (x1 - x0 + 1 > std::max(2 * j->avX, 2 * xh)) return false;
    for (const box* k : {a, b})
        if (k->y1 < a->m2 + xh / 4 || k->y0 > a->m3 - xh / 4) return false;
    if (y1 - y0 + 1 > std::max(a->m4 - a->m1, 2 * xh) + 1) return false;
    // The pieces come close: columns overlapping or a hairline apart.  Two
    // pieces neither of which reads as anything may lie a third of the
    // x-height apart (a hairline lost over its whole length); the union
    // must still read as a letter with certainty.
    const int reach = (la && lb) ? std::max(2, xh / 3) : std::max(2, xh / 4);
    if (b->x0 - a->x1 - 1 > reach) return false;
    // Two letters read with certainty stand further apart than a lost
    // hairline is long: pieces doubted for their readings come within a
    // fifth of the x-height (two pixels at the least), and make a small
    // letter (a stem beside its neighbour reads as K, H or N).
    auto near = [&](int d2) { return marks || d2 <= 4 || 25 * d2 <= xh * xh; };
    const int gap = b->x0 - a->x1 - 1;
    if (gap > 0 && !near(gap * gap)) return false;
    const int W = x1 - x0 + 1, H = y1 - y0 + 1;
    const closing_plan plan =
        plan_closing(own_ink(j, a, x0, y0, x1, y1), own_ink(j, b, x0, y0, x1, y1), W, H, reach);
    if (!plan.found || !near(plan.nearest2)) return false;
    // Closed in two places first, then in the nearest one alone (the
    // second may close the arch of an h onto its stem).
    for (int places = plan.twice ? 2 : 1; places >= 1; places--) {
        box u = detached_copy(a), ub = detached_copy(b);
        merge_boxes(&u, &ub);
        box_free_alternatives(&ub);
        const bridge br = paint_nearest(a->image, plan, x0, y0, j->thresholdValue, places);
        if (br.x.empty()) return false;
        // Read with the bridge painted (reads_joined paints nothing more).
        const width_check check{widths, a, b, !marks};
        bool read = reads_joined(j, u, u.x0, u.x0 + 1, &check, true, 0, false, false);
        // On a slanted line the union is read as an upright face has it: a
        // cut italic n or d reads as nothing slanted.
        if (!read && shear != 0) {
            sheared_pair s;
            if (make_sheared_pair(j, a, b, shear, s) &&
                reads_joined(j, s.u, s.u.x0, s.u.x0 + 1, &check, true, 0, true, false)) {
                copy_alternatives(s.u, u);
                box_free_alternatives(&s.u);
                read = true;
            }
        }
        if (read) {
            take_union(a, u);
            return true;
        }
        remove_bridge(a->image, br);
    }
    return false;
}

}  // namespace

int join_broken_halves(pix* page) {
    (void)page;  // the boxes carry their image
    job* j = current_job;
    box_table t = collect_boxes(&j->box_list);
    const letter_widths widths(t, j);
    const breaking_lines lines(t, j);
    int joined = 0;
    // A box already glued from two halves still has the outlines of both.
    for (int id = 0; id < t.size(); id++) {
        box* b = t.boxes[id];
        if (!glued_halves(j, b)) continue;
        const int c = open_cut(j, b);
        box u = detached_copy(b);
        if (!reads_joined(j, u, c < 0 ? b->x0 : c - 1, c < 0 ? b->x0 + 1 : c + 1, nullptr, true)) continue;
        take_union(b, u);
        joined++;
    }
    // The list is sorted by line and left edge: neighbours follow each other.
    for (int id = 0; id + 1 < t.size(); id++) {
        if (!t.alive[id]) continue;
        int next = id + 1;
        while (next < t.size() && !t.alive[next]) next++;
        if (next >= t.size()) break;
        box* a = t.boxes[id];
        box* b = t.boxes[next];
        const halves kind = halves_of_one(j, a, b);
        const int shear = (a->line > 0 && a->line < MAXlines && a->line == b->line) ? j->text_lines.shear[a->line] : 0;
        bool joined_here = false;
        if (kind != halves::no) {
            box ua = detached_copy(a), ub = detached_copy(b);
            merge_boxes(&ua, &ub);
            box_free_alternatives(&ub);
            const width_check check{widths, a, b};
            bool read = reads_joined(j, ua, a->x1, b->x0, &check, kind == halves::cut);
            // Two pieces no rule reads may be a letter whose hairlines noise
            // took: closed over the gap they must become one piece.
            if (!read && kind == halves::uncertain) {
                box_free_alternatives(&ua);
                ua = detached_copy(a);
                box uc = detached_copy(b);
                merge_boxes(&ua, &uc);
                box_free_alternatives(&uc);
                read = reads_joined(j, ua, a->x1, b->x0, &check, true, (b->x0 - a->x1) / 2 + 1);
            }
            if (read) {
                // The pair becomes one box: a takes the union and its reading.
                take_union(a, ua);
                joined_here = true;
            }
        }
        // On a slanted line the halves stand side by side only sheared.
        if (!joined_here && shear != 0 && join_sheared(j, a, b, shear, widths)) joined_here = true;
        if (!joined_here && join_nearest(j, a, b, shear, widths, lines)) joined_here = true;
        if (!joined_here) continue;
        delete_box(t, next);
        j->nC--;
        joined++;
    }
    return joined;
}
