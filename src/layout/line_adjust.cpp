// Second estimate of the guide lines, after the first recognition pass.
//
// Characters recognised with high confidence whose shape fixes their top
// and bottom (x-height letters, ascender letters and digits, descender
// letters) give samples of the four heights of their line; each height
// with samples becomes their mean.  Boxes that then lie far outside their
// line are taken off it, and every box gets its line's heights again.
// Last, letters whose capital and small forms differ only in size (c/C,
// o/O, ...) get the case their height on the line asks for; the number of
// such changes tells the driver to recognise the page once more.
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "layout/text_line_detect.h"
#include "pgm2asc/alternatives.h"
#include "main/job.h"

namespace {

// Per line: sum and count of the samples of m1 .. m4, and the lowest
// bottom of the x-height and ascender letters.
struct line_samples {
    std::int32_t sum[4];
    std::int32_t n[4];
    std::int32_t max_base;
};

// Which guide lines a character's top and bottom sample: 0 .. 3 for m1 ..
// m4, -1 for a character outside the classes.
struct shape_class {
    const char* letters;
    int top, bottom;
};
constexpr shape_class kClasses[] = {
    {"aemnr", 1, 2},
    {"bdhklABDEFGHIKLMNRT123456789", 0, 2},
    {"gq", 1, 3},
};

// Letters whose capital is the small letter at capital height.
constexpr char kSizeCase[] = "cCoOpPsSuUvVwWxXyYzZ";

bool size_case_letter(std::uint16_t code) {
    return code > 0 && code < 127 && std::strchr(kSizeCase, static_cast<char>(code));
}

// The case a size-case letter's box asks for on its line, or 0 when the
// line or the box cannot tell.  The line must have recognised letters of
// at least one top class in this pass (a line of guesses only keeps its
// letters) and top lines told apart by at least three rows and a quarter
// of the x-height, so that the middle between them stands for something.
// The box's top must lie a quarter of that gap clear of the middle, and
// its bottom must agree: a capital and the small letters c o s u v w x z
// stand on the base line, a small p or y reaches well below it, and a box
// ending above the middle of the x-height is a raised mark of either case.
std::uint16_t case_from_height(std::uint16_t code, int top, int bottom, int m1, int m2, int m3, int m4) {
    const int gap = m2 - m1;
    if (gap < 3 || 4 * gap < m3 - m2) return 0;
    const int twice_mid = m1 + m2;  // middle of m1 and m2, doubled
    const bool small = std::islower(code);
    const char lower = static_cast<char>(std::tolower(code));
    const bool descends = 2 * bottom > m3 + m4;
    if (2 * bottom < m2 + m3) return 0;  // raised: a degree sign, an ordinal
    if (small && 2 * (twice_mid - 2 * top) >= gap) {  // top well above the middle
        if (descends) return 0;
        return static_cast<std::uint16_t>(std::toupper(code));
    }
    if (!small && 2 * (2 * top - twice_mid) >= gap) {  // top well below the middle
        if (descends != (lower == 'p' || lower == 'y')) return 0;
        return static_cast<std::uint16_t>(lower);
    }
    return 0;
}

// Whether the top of a letter of class c is no nearer the other top line
// than a quarter of their gap (the capital line m1 and the x-height line
// m2, as the line was found): a glued pair of small letters read as a
// capital (an M, an X) is no sample of the capital line, and two of them
// on a short line would pull it down onto the x-height.  Digits and
// capitals a little lower than the ascenders still count.  Lines whose two
// top lines lie closer than three rows tell nothing, and take every
// sample.
bool top_on_its_line(const shape_class& c, int top, int m1, int m2) {
    const int gap = m2 - m1;
    if (gap < 3) return true;
    if (c.top == 0) return 4 * (m2 - top) >= gap;
    if (c.top == 1) return 4 * (top - m1) >= gap;
    return true;
}

const shape_class* class_of(std::uint16_t code) {
    if (code == 0 || code > 127) return nullptr;
    for (const shape_class& c : kClasses)
        if (std::strchr(c.letters, static_cast<char>(code))) return &c;
    return nullptr;
}

}  // namespace

int adjust_text_lines() {
    job* j = current_job;
    text_line_record& t = j->text_lines;
    const int v = j->verbose;
    if (t.num <= 1) return 0;
    if (v) fprintf(stderr, "# adjust text lines ");
    std::vector<line_samples> st;
    try {
        st.assign(t.num, line_samples{});
    } catch (const std::bad_alloc&) {
        fprintf(stderr, " malloc failed\n");
        return 0;
    }
    const std::vector<box*> boxes = box_list_snapshot();

    if (t.dx != 0) {
        // The letter boxes that sample the heights, and per line the number
        // and the sum of the tops of each top class that lie on their own
        // side.
        std::vector<const box*> samples;
        std::vector<std::array<int, 2>> on_side(static_cast<std::size_t>(t.num), {0, 0});
        std::vector<std::array<int, 2>> on_side_sum(static_cast<std::size_t>(t.num), {0, 0});
        for (const box* b : boxes) {
            if (b->line <= 0 || b->line >= t.num || b->numac <= 0 || b->weights[0] <= 94) continue;
            if (b->m2 == 0 || b->m2 > b->y1 || b->y0 > b->m3) continue;
            const shape_class* c = class_of(b->alt_code[0]);
            if (!c) continue;
            samples.push_back(b);
            const int top = b->y0 - slope_offset(t, b->x1);
            if (top_on_its_line(*c, top, t.m1[b->line], t.m2[b->line])) {
                on_side[static_cast<std::size_t>(b->line)][c->top]++;
                on_side_sum[static_cast<std::size_t>(b->line)][c->top] += top;
            }
        }
        for (const box* b : samples) {
            const shape_class* c = class_of(b->alt_code[0]);
            const int s = slope_offset(t, b->x1);
            line_samples& ls = st[b->line];
            // A top at the other top line is no sample of its own where it
            // stands level with at least two letters of the other class
            // there (two false capitals among small letters).  Elsewhere
            // the line was found at the wrong height (a line of capitals,
            // whose tops gave the x-height line; a tall x-height taken for
            // the capitals' line), and the samples mend it.
            const int other = 1 - c->top;
            const std::size_t L = static_cast<std::size_t>(b->line);
            const int top = b->y0 - s, gap = t.m2[b->line] - t.m1[b->line];
            const bool misplaced = !top_on_its_line(*c, top, t.m1[b->line], t.m2[b->line]) && on_side[L][other] >= 2 &&
                                   8 * std::abs(on_side[L][other] * top - on_side_sum[L][other]) <= gap * on_side[L][other];
            if (!misplaced) {
                ls.sum[c->top] += b->y0 - s;
                ls.n[c->top]++;
            }
            const int bottom = b->y1 - s;
            ls.sum[c->bottom] += bottom;
            ls.n[c->bottom]++;
            if (c->bottom == 2 && bottom > ls.max_base) ls.max_base = bottom;
        }
    }

    for (int L = 1; L < t.num; L++) {
        line_samples& ls = st[L];
        int* m[4] = {&t.m1[L], &t.m2[L], &t.m3[L], &t.m4[L]};
        int diff = 0;
        bool all = true;
        for (int i = 0; i < 4; i++) {
            if (ls.n[i])
                diff += std::abs(*m[i] - ls.sum[i] / ls.n[i]);
            else
                all = false;
        }
        t.wt[L] = all ? (t.wt[L] + 100) / 2 : t.wt[L] * 90 / 100;
        for (int i = 0; i < 4; i++)
            if (ls.n[i]) *m[i] = (ls.n[i] / 2 + ls.sum[i]) / ls.n[i];
        int& m1 = t.m1[L];
        int& m2 = t.m2[L];
        int& m3 = t.m3[L];
        int& m4 = t.m4[L];
        if (m2 - m1 < 2) {
            if (ls.n[0] && !ls.n[1]) m2 = m1 + 2;
            if (ls.n[1] && !ls.n[0]) m1 = m2 - 2;
        }
        if (m4 - m3 < 2) {
            if (ls.n[2] && !ls.n[3]) m4 = m3 + 2;
            if (ls.n[3] && !ls.n[2]) m3 = m4 - 2;
        }
        if (!ls.n[3]) {
            // No descender seen: keep the descender zone at least a quarter
            // of the x-height, and below the lowest base-line sample.
            if (m4 < m3 + (m3 - m2) / 4) m4 = m3 + (m3 - m2) / 4;
            const int B3 = ls.max_base;
            if (B3 > 0 && m4 <= 2 * B3 - m3 + 1) m4 = 2 * B3 - m3 + 2;
        }
        if (m4 <= m3) m4 = m3 + 1;
        if (v & (1 | 16))
            fprintf(stderr, "\n#  line= %3d m= %4d %+3d %+3d %+3d  n= %2d %2d %2d %2d  w= %3d diff= %d", L, m1,
                    m2 - m1, m3 - m1, m4 - m1, ls.n[0], ls.n[1], ls.n[2], ls.n[3], t.wt[L], diff);
    }

    if (t.dx != 0) {
        for (box* b : boxes) {
            const int L = b->line;
            if (L <= 0 || L >= t.num) continue;
            // Far outside: the top more than half a line height above the
            // top line, or the bottom that far below the bottom line, at the
            // box's column.
            const int s = slope_offset(t, b->x1);
            const int top = b->y0 - s, bottom = b->y1 - s;
            if (2 * top < 3 * t.m1[L] - t.m4[L] || 2 * bottom > 3 * t.m4[L] - t.m1[L]) b->line = 0;
            const int n = b->line;
            b->m1 = t.m1[n] + s;
            b->m2 = t.m2[n] + s;
            b->m3 = t.m3[n] + s;
            b->m4 = t.m4[n] + s;
        }
    }

    // The case of the letters that differ in size only, judged against the
    // new heights of the box's line.
    int changed = 0;
    for (box* b : boxes) {
        const int L = b->line;
        if (L <= 0 || L >= t.num || b->numac <= 0 || !size_case_letter(b->alt_code[0])) continue;
        const line_samples& ls = st[L];
        if (ls.n[0] + ls.n[1] == 0) continue;
        const int s = slope_offset(t, b->x1);
        const std::uint16_t to =
            case_from_height(b->alt_code[0], b->y0 - s, b->y1 - s, t.m1[L], t.m2[L], t.m3[L], t.m4[L]);
        if (!to) continue;
        setac(b, to, (b->weights[0] + 101) / 2);
        changed++;
    }
    if (v) fprintf(stderr, "\n#  changed_chars= %d\n", changed);
    return changed;
}
