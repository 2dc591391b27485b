// Cutting an italic f from the letter its crossbar or hook runs into:
// the masks of the two sides, and a box for each traced as the component
// scan traces a page (every dark pixel with a light neighbour on the left
// or right starts a trace unless one passed there), so that the outline
// rules see the piece as a letter of its own.
#include "pgm2asc/f_cut.h"

#include <algorithm>

#include "segment/outline.h"

namespace {

constexpr unsigned char PAPER = 0xF8;

bool ink(const pix& p, int x, int y, int t) {
    return x >= 0 && y >= 0 && x < p.width && y < p.height && (p.pixels[x + y * p.width] & ~7) < t;
}

bool row_ink(const pix& p, int x0, int x1, int y, int t) {
    for (int x = x0; x <= x1; x++)
        if (ink(p, x, y, t)) return true;
    return false;
}

// Traces every outline of the ink of out.image, all of which lies within
// model's rectangle, into out.b (a copy of model's record); false when the
// piece holds no ink.
bool make_piece(const box& model, f_cut_piece& out, int t) {
    const pix& p = out.image;
    int l = p.width, r = -1, top = p.height, bottom = -1;
    for (int y = model.y0; y <= model.y1; y++)
        for (int x = model.x0; x <= model.x1; x++)
            if (ink(p, x, y, t)) l = std::min(l, x), r = std::max(r, x), top = std::min(top, y), bottom = std::max(bottom, y);
    if (r < 0) return false;
    box& b = out.b;
    b = model;
    b.numac = 0;
    for (char*& s : b.alt_string) s = nullptr;
    b.c = UNKNOWN;
    b.mod = 0;
    b.dots = 0;
    b.num_frames = 0;
    b.image = &out.image;
    b.x0 = l, b.x1 = r, b.y0 = top, b.y1 = bottom;
    b.ref_x = -1;
    int outer = 0;
    for (int y = top; y <= bottom; y++)
        for (int x = l; x <= r; x++) {
            if (!ink(p, x, y, t)) continue;
            constexpr struct {
                int dx, direction;
            } sides[2] = {{-1, 2}, {1, 6}};
            for (const auto& s : sides) {
                if (ink(p, x + s.dx, y, t)) continue;
                const auto marked = [&](int px) {
                    return px >= 0 && px < p.width && (p.pixels[px + y * p.width] & 7) == 1;
                };
                if (marked(x) && marked(x + s.dx)) continue;
                const int frames = b.num_frames;
                if (frame_vector(&b, x, y, t, 1, 1, s.direction) == -2) return true;
                if (b.num_frames > frames && b.frame_area[b.num_frames - 1] > 0) outer++;
                if (b.ref_x < 0) b.ref_x = x, b.ref_y = y;
            }
        }
    b.x0 = l, b.x1 = r, b.y0 = top, b.y1 = bottom;
    b.boxes = std::max(outer, 1);
    return b.num_frames > 0;
}

void blank(const pix& image, f_cut_piece& p) {
    p.pixels.assign(static_cast<std::size_t>(image.width) * image.height, PAPER);
    p.image = pix{p.pixels.data(), image.width, image.height, 1};
}

}  // namespace

bool cut_glued_f(const box& b, const pix& image, int t, int x, f_cut_rows rows, f_cut_piece& f, f_cut_piece& rest) {
    if (b.m2 == 0 || b.m1 >= b.m2 || b.m3 <= b.m2 + 2 || x <= b.x0 || x >= b.x1) return false;
    // The cut column: ink at the bar or the hook only, and under the base
    // line (the tail of an italic f after it reaching back under this one).
    const int deepest = b.m2 + (b.m3 - b.m2) / 3;
    // Letters stand on the base line a row or so deep: the tails lie lower.
    const int tails = b.m4 > b.m3 ? b.m3 + (b.m4 - b.m3 + 2) / 3 : b.y1 + 1;
    int low = -1;
    for (int y = b.y0; y <= b.y1; y++)
        if (ink(image, x, y, t)) {
            if (y > deepest && y < tails) return false;
            if (y <= deepest) low = y;
        }
    if (low < 0) return false;
    int bar_top = low;
    while (bar_top > b.y0 && ink(image, x, bar_top - 1, t)) bar_top--;
    // The f rises into the ascender zone left of the cut.
    const int ascender = b.m2 - (b.m2 - b.m1) / 2;
    bool rises = false;
    for (int y = b.y0; y < ascender && !rises; y++)
        for (int c = b.x0; c <= x && !rises; c++) rises = ink(image, c, y, t);
    if (!rises) return false;

    // The f's side: the left above the base line, and the ink joined to it
    // (8-connected) of the right above the limit row and of the descender
    // zone (its own tail, not that of a letter after it).
    const int limit = rows == f_cut_rows::through_bar ? low : bar_top - 1;
    const int W = image.width;
    const auto grows_into = [&](int c, int y) { return (c > x && y <= limit) || y >= tails; };
    std::vector<unsigned char> mine(static_cast<std::size_t>(W) * image.height, 0);
    std::vector<int> stack;
    for (int y = b.y0; y <= std::min(b.y1, tails - 1); y++)
        for (int c = b.x0; c <= x; c++)
            if (ink(image, c, y, t)) {
                mine[static_cast<std::size_t>(c + y * W)] = 1;
                stack.push_back(c + y * W);
            }
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int cx = at % W, cy = at / W;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < b.x0 || nx > b.x1 || ny < b.y0 || ny > b.y1 || !grows_into(nx, ny) || !ink(image, nx, ny, t))
                    continue;
                unsigned char& m = mine[static_cast<std::size_t>(nx + ny * W)];
                if (m) continue;
                m = 1;
                stack.push_back(nx + ny * W);
            }
    }
    blank(image, f);
    blank(image, rest);
    for (int y = b.y0; y <= b.y1; y++)
        for (int c = b.x0; c <= b.x1; c++) {
            if (!ink(image, c, y, t)) continue;
            const std::size_t i = static_cast<std::size_t>(c + y * W);
            (mine[i] ? f : rest).pixels[i] = static_cast<unsigned char>(image.pixels[i] & ~7);
        }
    if (!make_piece(b, f, t) || !make_piece(b, rest, t)) return false;
    // The letter after the f stands on the base line; what the arms of a
    // capital F or E leave right of the cut does not.
    return rest.b.y1 >= b.m3 - (b.m3 - b.m2) / 4;
}

std::uint16_t stem_under_the_bar(const f_cut_piece& f, const f_cut_piece& rest, int x, int t, std::uint16_t code) {
    // What the stem of an i is read as once the bar is off its top (a stub
    // of the bar or of the hook can pass for an accent or a t's bar), or
    // nothing at all (an exit curl that no stem rule allows).
    constexpr std::uint16_t stems[] = {'l', 'L', 'I', '1', '|', ']', '[', 't', 0x131, 0xEC, 0xED, 0xEE, 0xEF, UNKNOWN};
    if (std::find(std::begin(stems), std::end(stems), code) == std::end(stems)) return code;
    const box& r = rest.b;
    if (r.m2 == 0 || r.m1 >= r.m2) return code;
    // An accent read over the stem is the i's own dot (the hook may have
    // left it to this side): the stem starts below it.
    const int highest = r.m2 - (r.m2 - r.m1) / 4;
    int top = r.y0;
    if (code >= 0xEC && code <= 0xEF)
        while (top < r.y1 && (top < highest || !row_ink(rest.image, r.x0, r.x1, top, t))) top++;
    if (top < highest) return code;
    std::vector<int> widths;
    for (int y = top; y <= top + 2 * (r.y1 - top) / 3; y++) {
        int strokes = 0, width = 0;
        for (int c = r.x0; c <= r.x1; c++)
            if (ink(rest.image, c, y, t)) {
                if (!ink(rest.image, c - 1, y, t)) strokes++;
                width++;
            }
        if (strokes > 1) return code;
        widths.push_back(width);
    }
    // A row over twice as wide as the stem is a bar across it: the t of
    // "ft" that the cut left whole.
    std::vector<int> sorted(widths);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const int stem = sorted[sorted.size() / 2];
    for (const int w : widths)
        if (w > 2 * stem + 1) return code;
    // Nothing rises from the bar right of the cut: a stroke of the f's side
    // that goes on up from the bar's top over a quarter of the ascender
    // zone is the top of a t or an l the f took with the bar.  (The hook
    // and the i's dot, however tall, stand apart from the bar.)
    const box& fb = f.b;
    const int zone = fb.m2 - fb.m1;
    int low = -1;
    for (int y = fb.y0; y <= fb.y1; y++)
        if (ink(f.image, x, y, t)) low = y;
    int bar_top = low;
    while (bar_top > fb.y0 && ink(f.image, x, bar_top - 1, t)) bar_top--;
    for (int c = x + 1; c <= fb.x1; c++) {
        int run = 0;
        for (int y = bar_top - 1; y >= fb.y0 && ink(f.image, c, y, t); y--) run++;
        if (4 * run > zone) return code;
    }
    return 'i';
}
