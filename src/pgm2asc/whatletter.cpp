// Recognising one box.  The box is tightened to its ink, an accent lying
// above the letter is split off, and the box's pixels are copied into a
// private image in which the ink of touching neighbours is erased: the
// rules then see one character only.  The box's bounds are restored
// before returning; what stays is the alternatives, the code and the
// modifier.
#include "pgm2asc/whatletter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/code_to_text.h"
#include "codes/compose.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/char_recognition.h"
#include "pgm2asc/upright_box.h"
#include "rules/detect_accent.h"
#include "rules/probes.h"
#include "rules/recognise_by_rules.h"
#include "segment/region_fill.h"

namespace {

constexpr std::uint16_t NO_MODIFIER = 0x20;
constexpr unsigned char PAPER = 0xF8;

bool row_has_ink(pix* img, int x0, int x1, int y, int threshold) {
    return rect_colours(x0, x1, y, y, img, threshold, 1) != 0;
}

bool column_has_ink(pix* img, int x, int y0, int y1, int threshold) {
    return rect_colours(x, x, y0, y1, img, threshold, 1) != 0;
}

// read_pixel(img, x, y) < threshold, from the bytes while no smoothing
// read is on.
bool is_black(pix* img, int x, int y, int threshold) {
    if (probe_reads::smoothing()) return read_pixel(img, x, y) < threshold;
    if (!probe_reads::inside(img, x, y)) return 248 < threshold;
    return (img->pixels[x + static_cast<long>(y) * img->width] & ~7) < threshold;
}

// A black pixel of the character to start the fill from: the middle of
// the lowest rows first, where a letter's own ink is surest.
bool find_start_pixel(pix* img, int l, int t, int r, int b, int threshold, int& sx, int& sy) {
    const int mid = (l + r) / 2;
    for (int y = b; y >= t; y--) {
        for (int k = 0;; k++) {
            // middle, +1, -1, +2, -2, ...
            const int x = mid + ((k & 1) ? (k + 1) / 2 : -(k / 2));
            if (x < l || x > r) break;
            if (is_black(img, x, y, threshold) &&
                (is_black(img, x + 1, y, threshold) || is_black(img, x, y + 1, threshold))) {
                sx = x, sy = y;
                return true;
            }
        }
    }
    return false;
}

// Erases from the copy the ink that reaches in across its top, left or
// right edge from outside the box, unless it is connected to the start
// pixel.  (The bottom edge is left alone: what hangs below a letter is
// rarely a neighbour.)
void erase_foreign_ink(pix* page, pix* copy, int l, int t, int r, int b, int sx, int sy, int threshold) {
    const int W = r - l + 1, H = b - t + 1;
    bool reached = false;
    auto reach_in = [&](int px_out, int py_out, int px_in, int py_in, int cx, int cy) {
        if (is_black(page, px_out, py_out, threshold) && is_black(page, px_in, py_in, threshold) &&
            !(read_marks(copy, cx, cy) & 1)) {
            fill_region(copy, cx, cy, threshold, 1);
            reached = true;
        }
    };
    // Ink on both sides of an edge is rare; on the bytes, an edge without
    // any is passed over at once.
    const bool bytes = !probe_reads::smoothing() && l >= 0 && t >= 0 && l <= r && t <= b && r < page->width &&
                       b < page->height;
    const int least = (threshold + 7) & ~7;  // (byte & ~7) < threshold: byte < least
    auto at = [&](int x, int y) { return page->pixels + x + static_cast<long>(y) * page->width; };
    auto row_pair = [&](int y) {  // ink in rows y and y + 1 of a column from l to r
        const unsigned char *a = at(l, y), *c = at(l, y + 1);
        int both = 0;
        for (int i = 0; i < W; i++) both |= (a[i] < least) & (c[i] < least);
        return both != 0;
    };
    auto column_pair = [&](int x) {  // ink in columns x and x + 1 of a row from t to b
        const unsigned char* a = at(x, t);
        const long stride = page->width;
        int both = 0;
        for (int i = 0; i < H; i++, a += stride) both |= (a[0] < least) & (a[1] < least);
        return both != 0;
    };
    if (t > 0 && (!bytes || row_pair(t - 1)))
        for (int x = l; x <= r; x++) reach_in(x, t - 1, x, t, x - l, 0);
    if (l > 0 && (!bytes || column_pair(l - 1)))
        for (int y = t; y <= b; y++) reach_in(l - 1, y, l, y, 0, y - t);
    if (r < page->width - 1 && (!bytes || column_pair(r)))
        for (int y = t; y <= b; y++) reach_in(r + 1, y, r, y, W - 1, y - t);
    // Nothing reaches in (the usual case): nothing to erase.  The rules
    // read grey values only, so the copy's marks do not matter.
    if (!reached) return;
    fill_region(copy, sx - l, sy - t, threshold, 2);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            unsigned char& p = copy->pixels[x + y * W];
            if ((p & 7) == 1 && (p & ~7) < threshold) p = PAPER;
        }
}

}  // namespace

bool copy_own_pixels(pix* page, int l, int t, int r, int b, int sx, int sy, int threshold, pix& copy) {
    const int W = r - l + 1, H = b - t + 1;
    copy = pix{};
    copy.pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(W) * H));
    if (!copy.pixels) std::fprintf(stderr, "Warning: malloc failed L%d\n", 1221);
    if (copybox(page, l, t, W, H, &copy, W * H) != 0) {
        std::free(copy.pixels);
        copy = pix{};
        return false;
    }
    erase_foreign_ink(page, &copy, l, t, r, b, sx, sy, threshold);
    return true;
}

namespace {

std::uint16_t read_box(box* b, int threshold) {
    job* j = current_job;
    pix* img = b->image;
    std::uint16_t r = box_is_certain(b) ? b->alt_code[0] : UNKNOWN;
    std::uint16_t m = NO_MODIFIER;
    const int sx0 = b->x0, sy0 = b->y0, sx1 = b->x1, sy1 = b->y1;
    const int ref_x = b->ref_x, ref_y = b->ref_y;
    auto restore = [&] {
        b->x0 = sx0, b->y0 = sy0, b->x1 = sx1, b->y1 = sy1;
        b->ref_x = ref_x, b->ref_y = ref_y;
    };

    // Rows with ink; a box without any keeps one row.
    int top = sy0;
    while (top < sy1 && !row_has_ink(img, sx0, sx1, top, threshold)) top++;
    int bottom = sy1;
    while (bottom > top && !row_has_ink(img, sx0, sx1, bottom, threshold)) bottom--;

    if (m == NO_MODIFIER && bottom - top > 4 && b->boxes > 1) detect_accent(b, threshold, 2, &m);

    int t = b->y0 < bottom ? b->y0 : bottom;
    while (t < bottom && !row_has_ink(img, sx0, sx1, t, threshold)) t++;
    int bt = bottom;
    while (bt > t && !row_has_ink(img, sx0, sx1, bt, threshold)) bt--;
    int l = sx0;
    while (l < sx1 && !column_has_ink(img, l, t, bt, threshold)) l++;
    int rt = sx1;
    while (rt > l && !column_has_ink(img, rt, t, bt, threshold)) rt--;
    b->x0 = l, b->y0 = t, b->x1 = rt, b->y1 = bt;

    int sx = ref_x, sy = ref_y;
    const bool keep_ref = ref_x >= l && ref_x <= rt && ref_y >= t && ref_y <= bt &&
                          is_black(img, ref_x, ref_y, threshold) && b->dots == 0;
    if (!keep_ref && !find_start_pixel(img, l, t, rt, bt, threshold, sx, sy)) sx = ref_x, sy = ref_y;

    pix copy;
    if (!copy_own_pixels(img, l, t, rt, bt, sx, sy, threshold, copy)) {
        restore();
        return r;
    }

    r = recognise_by_rules(b, &copy, threshold);
    if (r == UNKNOWN && box_is_certain(b)) r = b->alt_code[0];

    // setac has composed every code it stored with the modifier already;
    // only a code returned straight from a rule still needs it (composing
    // a stored '=' again would make the identity sign of it).
    const bool stored = b->numac > 0 && r == b->alt_code[0] && compose(r, m) != r;
    if (m != 0 && m != NO_MODIFIER && r <= 0x7E && !stored) {
        const std::uint16_t k = compose(r, m);
        if (k != r)
            r = k;
        else if (j->verbose & 7)
            std::fprintf(stderr, "\nDBG whatletter: compose(%s) was useless (%d,%d)", code_to_text(r, ASCII), b->x0,
                         b->y0);
    }

    restore();
    std::free(copy.pixels);
    return r;
}

}  // namespace

bool upright_copy_of(box* b, int threshold, int shear, upright_copy& u) {
    pix* img = b->image;
    const int x0 = b->x0, y0 = b->y0, x1 = b->x1, y1 = b->y1;
    int t = y0;
    while (t < y1 && !row_has_ink(img, x0, x1, t, threshold)) t++;
    int bt = y1;
    while (bt > t && !row_has_ink(img, x0, x1, bt, threshold)) bt--;
    int l = x0;
    while (l < x1 && !column_has_ink(img, l, t, bt, threshold)) l++;
    int rt = x1;
    while (rt > l && !column_has_ink(img, rt, t, bt, threshold)) rt--;
    int sx = b->ref_x, sy = b->ref_y;
    const bool keep_ref = sx >= l && sx <= rt && sy >= t && sy <= bt && is_black(img, sx, sy, threshold) && b->dots == 0;
    if (!keep_ref && !find_start_pixel(img, l, t, rt, bt, threshold, sx, sy)) sx = b->ref_x, sy = b->ref_y;
    pix own;
    if (!copy_own_pixels(img, l, t, rt, bt, sx, sy, threshold, own)) return false;
    box tight = *b;
    tight.x0 = l, tight.y0 = t, tight.x1 = rt, tight.y1 = bt;
    make_upright_copy(tight, own, shear, threshold, u);
    std::free(own.pixels);
    return true;
}

std::uint16_t whatletter_as_it_stands(box* b, int threshold) { return read_box(b, threshold); }

namespace {

// A box of a slanted line is read as an upright copy: its own ink
// (neighbours erased on the page, as for any box) sheared so that the
// stems stand vertical, in an image of its own.  The accent split, the
// trimming and the rules then all see the letter as an upright face has
// it; the box takes back the copy's alternatives, code and modifier.
std::uint16_t read_upright(box* b, int threshold, int shear) {
    upright_copy u;
    if (!upright_copy_of(b, threshold, shear, u)) return box_is_certain(b) ? b->alt_code[0] : UNKNOWN;
    copy_alternatives(*b, u.b);
    const std::uint16_t r = read_box(&u.b, threshold);
    copy_alternatives(u.b, *b);
    box_free_alternatives(&u.b);
    return r;
}

// Characters of one shape (a letter O and a zero, an l and a one): a tie
// between them is no matter of the slant, and context correction settles
// it from the neighbours.
bool look_alikes(std::uint16_t a, std::uint16_t b) {
    constexpr const char* groups[] = {"O0o", "l1I|", "S5s", "Z2z", "B8"};
    if (a > 0x7E || b > 0x7E) return false;
    for (const char* g : groups)
        if (std::strchr(g, a) && std::strchr(g, b)) return true;
    return false;
}

// A tie of two different letters that are not of one shape.  (Marks are
// left out: read as the page has them, a j passes for a slash and a full
// stop for a comma.)
bool letter_tie(std::uint16_t a, std::uint16_t b) {
    const auto letter = [](std::uint16_t c) { return c < 0x80 && std::isalpha(c); };
    return a != b && letter(a) && letter(b) && !look_alikes(a, b);
}

// The box as it stands read on its own; when that is surer than the tie
// of the upright copy's readings and names one of the two, its
// alternatives join them and lead, otherwise the copy's stay as they are.
std::uint16_t settle_tie(box* b, int threshold, std::uint16_t tied) {
    box sheared{};
    copy_alternatives(*b, sheared);
    box_free_alternatives(b);
    b->c = UNKNOWN;
    read_box(b, threshold);
    std::uint16_t r = tied;
    const bool decides = b->numac > 0 && b->weights[0] > sheared.weights[0] && !b->alt_string[0] &&
                         (b->alt_code[0] == sheared.alt_code[0] || b->alt_code[0] == sheared.alt_code[1]);
    if (decides) {
        for (int i = 0; i < std::min(sheared.numac, MAX_ALTERNATIVES); i++) {
            if (sheared.alt_string[i])
                setas(b, sheared.alt_string[i], sheared.weights[i]);
            else
                setac(b, sheared.alt_code[i], sheared.weights[i]);
        }
        r = b->alt_code[0];
    } else {
        copy_alternatives(sheared, *b);
    }
    box_free_alternatives(&sheared);
    return r;
}

}  // namespace

std::uint16_t whatletter(box* b, int threshold) {
    const job* j = current_job;
    const int shear = (j && b->line > 0 && b->line < MAXlines) ? j->text_lines.shear[b->line] : 0;
    // A comma keeps its slant: it is its shape, and it has no stem (a mark
    // lower than three quarters of the x-height that hangs below the base
    // line).
    // (A full stop that a row of grey takes a pixel below the base line
    // does not hang below it: a comma's tail reaches down a quarter of its
    // height at least.)
    const bool comma = 4 * (b->y1 - b->y0 + 1) < 3 * (b->m3 - b->m2) && 4 * (b->y1 - b->m3) >= b->y1 - b->y0 + 1;
    // Nor does a semicolon, a comma with a dot glued on above: pieces
    // that start no higher than the x-height, hang below the base line and
    // stand narrow.  (The dot of a j lies above the x-height.)
    const bool semicolon = b->boxes > 1 && b->y1 > b->m3 && 2 * b->y0 > b->m1 + b->m2 &&
                           2 * (b->x1 - b->x0 + 1) < b->y1 - b->y0 + 1;
    if (shear == 0 || comma || semicolon) return read_box(b, threshold);
    const std::uint16_t r = read_upright(b, threshold, shear);
    // Two readings of the copy that weigh the same (an italic y whose
    // sheared tail curls like a g's) leave it undecided: the box as it
    // stands decides when it reads surer than both.
    if (box_is_certain(b) && b->numac > 1 && b->weights[1] >= b->weights[0] && letter_tie(b->alt_code[0], b->alt_code[1]))
        return settle_tie(b, threshold, r);
    if (box_is_certain(b)) return r;
    // Marks whose slant is their shape (a slash) and letters the
    // rules know in their slanted form as well: what the box itself gives
    // joins the upright copy's alternatives, the best of both leads.
    const std::uint16_t again = read_box(b, threshold);
    return box_is_certain(b) ? again : r;
}
