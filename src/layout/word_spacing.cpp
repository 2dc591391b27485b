// Word spacing: the word-gap threshold of every text line (find_word_pitch)
// and the space and line-end boxes put between words and lines
// (insert_spaces).
//
// The threshold comes from the sorted gaps of a line: a monospaced page has
// nearly constant centre distances, and a space there is a centre distance
// of 4/3 of the typical one; on a proportional page the first big jump in
// the sorted white gaps separates letter gaps from word gaps.  A page
// counts as monospaced only when its letters also stand on whole multiples
// of one cell: the spread alone misleads on a page of one line.
//
// A gap counts as it is beside a narrow letter too: the l, i, r and t of
// many sans faces have side gaps as wide as a stem's, and enlarging them
// split words ("cal l", "recu rrence").  Inside a number a narrow digit is
// measured from the cell of the wide digits (word_gap), since figures of
// one width put a 1 in the middle of a wide cell; and the gap after an f
// is taken from its body, since its hook reaches over the word gap.
#include "layout/word_spacing.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/error.h"
#include "layout/slant.h"

namespace {

// Both thresholds before any line had samples.
constexpr int default_tm = 6;
constexpr int default_tp = 2;

bool detailed_traces(int verbose) { return (verbose & 16) && (verbose & 32); }

void print_samples(const int* values, int n, const char* name, int line) {
    std::fprintf(stderr, "\n# ...");
    for (int i = 0; i < n; i++) std::fprintf(stderr, " %2d", values[i]);
    std::fprintf(stderr, " <- %s[%d]\n# ...", name, line);
}

// The columns a box spans for measuring gaps: on a slanted line those of
// its ink sheared upright, so that an overhanging italic f or a leaning
// capital does not close the space after it.
upright_extent gap_columns(const box& b, const text_line_record& t, int threshold) {
    const int shear = (b.line > 0 && b.line < MAXlines && b.image) ? t.shear[b.line] : 0;
    return shear != 0 ? sheared_extent(b, shear, threshold) : upright_extent{b.x0, b.x1};
}

// The last box's columns, kept while a pass walks a line: each gap needs
// the columns of the box before it, which the previous gap measured
// already, and shearing a box's rows upright is the costly part.  The key
// holds everything the columns depend on within a pass, so a box moved or
// put on another line is measured anew.
struct gap_columns_memo {
    const box* b = nullptr;
    const pix* image = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, m3 = 0, line = 0;
    upright_extent e{0, 0};
};

upright_extent gap_columns(gap_columns_memo& memo, const box& b, const text_line_record& t, int threshold) {
    if (memo.b == &b && memo.image == b.image && memo.x0 == b.x0 && memo.y0 == b.y0 && memo.x1 == b.x1 &&
        memo.y1 == b.y1 && memo.m3 == b.m3 && memo.line == b.line)
        return memo.e;
    memo = gap_columns_memo{&b, b.image, b.x0, b.y0, b.x1, b.y1, b.m3, b.line, gap_columns(b, t, threshold)};
    return memo.e;
}

int centre_distance(const upright_extent& b, const upright_extent& p) { return (b.x0 + b.x1 + 1 - p.x0 - p.x1) / 2; }
int gap_distance(const upright_extent& b, const upright_extent& p) { return b.x0 + 1 - p.x1; }

// Samples the gaps between the boxes of one visit.  prev carries over from
// the previous visit, so the first box of a line is measured against the
// last box seen before it (which is normally far to its right and so gives
// no sample).
int sample_gaps(const std::vector<box*>& boxes, box*& prev, int* mdist, int* pdist, const text_line_record& t,
                int threshold, gap_columns_memo& memo) {
    int n = 0;
    for (box* b : boxes) {
        if (b->y1 - b->y0 > 2 && b->c != PICTURE && prev) {
            // The box before first: its columns are the memo's from the last gap.
            const upright_extent pe = gap_columns(memo, *prev, t, threshold);
            const upright_extent e = gap_columns(memo, *b, t, threshold);
            const int d = centre_distance(e, pe);
            if (d >= 4 && d <= 149 && n < MAX_PITCH_SAMPLES) {
                mdist[n] = d;
                pdist[n] = gap_distance(e, pe);
                n++;
            }
        }
        prev = b;
    }
    return n;
}

// Percentage of the centre distances that lie on a whole multiple of the
// cell (within a pixel or a twelfth of it).  Fixed-pitch letters stand a
// cell or a few cells apart, so nearly all do; proportional ones only now
// and then.
int share_on_cell(const int* mdist, int n, int cell) {
    if (cell <= 0) return 0;
    const int tolerance = std::max(1, cell / 12);
    int on = 0;
    for (int i = 0; i < n; i++) {
        const int cells = std::max(1, (mdist[i] + cell / 2) / cell);
        if (std::abs(mdist[i] - cells * cell) <= tolerance) on++;
    }
    return 100 * on / n;
}

// Index of the typical centre distance: the 20th percentile, moved up over
// a run of values that stay below 1.5 times it when a larger one follows.
int typical_distance_index(const int* mdist, int n) {
    const int m20 = mdist[n / 5];
    int k = n / 5;
    if (k + 1 < n && 2 * mdist[k + 1] < 3 * m20) {
        int i = k + 1;
        while (i < n && 2 * mdist[i] < 3 * m20) i++;
        if (i < n) k = i - 1;
    }
    return k;
}

// Index of the last letter gap in the sorted gaps: the first large jump in
// the upper half, or the end of the shortest run of equal gaps.
int word_gap_index(const int* pdist, int n, bool trace) {
    int best = 4 * n / 5;
    int maxdiff = 0;
    int min_run = 1024;
    int run = 1024;
    auto run_check = [&](int i, int candidate) {
        if (min_run > run) {
            min_run = run;
            best = (maxdiff <= 1 && n > 16) ? i - 1 : candidate;
            if (trace) std::fprintf(stderr, " best_p=%d ni_min=%d\n# ...", best, min_run);
        } else {
            best = candidate;
        }
        run = 1;
    };
    for (int i = n / 2 + 1; i < n - n / 16; i++) {
        const int step = pdist[i] - pdist[i - 1];
        if (step > maxdiff) {
            maxdiff = step;
            best = i - 1;
            if (trace) std::fprintf(stderr, " best_p=%d maxdiff=%d\n# ...", best, maxdiff);
            if (step > 3 && 3 * pdist[i] >= 4 * pdist[i - 1]) break;
            run_check(i, i - 1);
        } else if (step == 0) {
            run++;
        } else {
            run_check(i, best);
        }
    }
    if (trace) std::fprintf(stderr, " maxdiff=%d min_samediffs=%d\n# ...", maxdiff, min_run);
    if (n < 16 && maxdiff <= 1 && min_run > 1) best = n - 1;
    return best;
}

// The boxes of every visit: index 0 holds all boxes (the whole page), index
// L >= 1 the boxes of line L, each in list order.
std::vector<std::vector<box*>> boxes_by_line(list* boxes, int num) {
    std::vector<std::vector<box*>> visits(static_cast<size_t>(num));
    for (list_walk w(boxes); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        visits[0].push_back(b);
        if (b->line >= 1 && b->line < num) visits[static_cast<size_t>(b->line)].push_back(b);
    }
    return visits;
}

}  // namespace

bool looks_monospaced(const pitch_estimate& e) {
    // The spread of the centre distances alone misleads on a page of one
    // line or a few words: its twenty-odd samples of proportional letters
    // may happen to lie close.  Letters of one pitch also stand on whole
    // multiples of the cell, which such a sample does not.
    return e.v < 0.22 && e.on_cell >= 80;
}

pitch_estimate estimate_pitch(int* mdist, int* pdist, int n, int line, int verbose) {
    pitch_estimate e;
    if (n < 1) return e;
    const bool trace = detailed_traces(verbose);
    std::sort(mdist, mdist + n);
    std::sort(pdist, pdist + n);
    if (trace) {
        print_samples(mdist, n, "mdist", line);
        print_samples(pdist, n, "pdist", line);
    }
    const int m20 = mdist[n / 5];
    e.v = m20 != 0 ? (mdist[7 * n / 10] - m20) / static_cast<double>(m20) : 0.0;
    e.on_cell = share_on_cell(mdist, n, m20);
    e.k = typical_distance_index(mdist, n);
    e.tm = 4 * mdist[e.k] / 3;
    e.best = word_gap_index(pdist, n, trace);
    e.tp = e.best < n - 1 ? (pdist[e.best] + pdist[e.best + 1]) / 2 + 1 : pdist[e.best] + 1;
    // All gaps alike: there is no word gap among them.
    if (2 * pdist[n - 1] <= 3 * pdist[0] || pdist[n - 1] <= pdist[0] + 3) e.tp = pdist[n - 1] + 10;
    return e;
}

void find_word_pitch(job* j) {
    TARN_CHECK(j != nullptr, "word_spacing");
    text_line_record& t = j->text_lines;
    const int verbose = j->verbose;
    if (t.num < 1) return;  // no lines detected: the page value stays 0
    if (verbose) std::fprintf(stderr, "# check for word pitch");
    const int num = std::min(t.num, MAXlines);
    const auto visits = boxes_by_line(&j->box_list, num);

    int mdist[MAX_PITCH_SAMPLES];
    int pdist[MAX_PITCH_SAMPLES];
    int tm = default_tm;
    int tp = default_tp;
    bool mono = false;  // the page flag; lines reuse it
    int page_value = 0;
    box* prev = nullptr;
    gap_columns_memo memo;

    for (int L = 0; L < num; L++) {
        const int n = sample_gaps(visits[static_cast<size_t>(L)], prev, mdist, pdist, t, j->thresholdValue, memo);
        if (verbose) {
            std::fprintf(stderr, "\n#  line %2d", L);
            std::fprintf(stderr, " num_gaps= %2d", n);
            if (L == 0 && n < 8) std::fprintf(stderr, " (WARNING num_gaps<8)");
        }
        pitch_estimate e;
        if (n > 0) {
            e = estimate_pitch(mdist, pdist, n, L, verbose);
            if (L == 0) mono = looks_monospaced(e);
            tm = e.tm;
            tp = e.tp;
            if (L >= 1 && j->spacewidth == 0) {
                t.pitch[L] = mono ? tm : tp;
                t.mono[L] = mono ? 1 : 0;
            }
        }
        // The result line shows the entry as it stands: for the whole page
        // (L = 0) that is before the page value below is spread.
        if (verbose && n > 0) {
            std::fprintf(stderr, "\n# ... mono: v=%f (v<0.22) line=%d numdists=%d\n# ...", e.v, L, n);
            std::fprintf(stderr, " mono: min=%3d max=%3d pitch=%3d @ %2d%%\n# ...", mdist[0], mdist[n - 1], tm,
                         100 * e.k / n);
            std::fprintf(stderr, " prop: min=%3d max=%3d pitch=%3d @ %2d%%\n# ...", pdist[0], pdist[n - 1], tp,
                         100 * e.best / n);
            std::fprintf(stderr, " result: distance >= %d considered space\n# ...", t.pitch[L]);
        }
        if (L == 0) {
            page_value = j->spacewidth != 0 ? j->spacewidth : (mono ? tm : tp);
            for (int i = 0; i < num; i++) t.pitch[i] = page_value;
        }
    }
    if (j->spacewidth == 0) j->spacewidth = page_value;
    if (verbose) std::fprintf(stderr, " overall space width is %d %s\n", page_value, mono ? "monospaced" : "proportional");
}

int typical_line_height(const text_line_record& t) {
    const int num = std::min(t.num, MAXlines);
    if (num < 2) return 0;
    long long sum = 0;
    for (int i = 1; i < num; i++) sum += t.m4[i] - t.m1[i] + 1;
    const int a = static_cast<int>(sum / (num - 1));
    long long near_sum = 0;
    int near_count = 0;
    for (int i = 1; i < num; i++) {
        const int h = t.m4[i] - t.m1[i] + 1;
        if (h <= 120 * a / 100 && h >= 80 * a / 100) {
            near_sum += h;
            near_count++;
        }
    }
    if (near_count == 0) return a;
    const int mean = static_cast<int>(near_sum / near_count);
    return mean < 8 ? a : mean;
}

namespace {

// The rightmost column of p's outline in
// the rows top to bottom, each point moved left by its row's offset on a
// line of the given shear; none when p has no outline or none of it lies
// in those rows.
std::optional<int> outline_edge(const box& p, int shear, int top, int bottom) {
    if (p.num_frames < 1 || bottom < top) return std::nullopt;
    int edge = 0;
    bool any = false;
    auto take = [&](int x, int y) {
        const int v = x - (shear != 0 ? shear_offset(y, p.m3, shear) : 0);
        if (!any || v > edge) edge = v;
        any = true;
    };
    int start = 0;
    for (int f = 0; f < p.num_frames && f < MaxNumFrames; f++) {
        const int end = std::min(p.frame_end[f], MAX_FRAME_VECTORS);
        for (int i = start; i < end; i++) {
            // The outline's edge from point i to the next, closed at the end.
            const int* a = p.frame_points[i];
            const int* c = p.frame_points[i + 1 < end ? i + 1 : start];
            const int lo = std::max(top, std::min(a[1], c[1]));
            const int hi = std::min(bottom, std::max(a[1], c[1]));
            if (lo > hi) continue;
            if (a[1] == c[1]) {
                take(a[0], a[1]);
                take(c[0], c[1]);
                continue;
            }
            // Where the edge runs within the rows, its x at both ends of them.
            for (int y : {lo, hi}) take(a[0] + (c[0] - a[0]) * (y - a[1]) / (c[1] - a[1]), y);
        }
        start = end;
    }
    if (!any) return std::nullopt;
    return edge;
}

// The right edge of a small letter's body: its outline between the
// x-height and the base line, for a box that reaches above the x-height.
std::optional<int> body_edge(const box& p, int shear) {
    if (p.m3 <= p.m2 || p.y0 >= p.m2) return std::nullopt;
    return outline_edge(p, shear, p.m2, p.m3);
}

}  // namespace

int body_right_edge(const box& p) {
    const std::optional<int> e = body_edge(p, 0);
    return e ? std::min(*e, p.x1) : p.x1;
}

int word_gap(const box& b, const box& p, int digit_cell) {
    // Inside a number a digit narrower than the cell stands in the middle
    // of it: measure from the cell's edge, so that the wide side gaps of a 1
    // in figures of one width are letter gaps, as between any two digits.
    // That holds between two digits and before the point or comma of
    // "1.5" and "1,000"; beside a letter the 1 may yet be an l, which
    // context correction settles later, and after a comma a narrow digit
    // may start the next word.
    const auto is_digit = [](const box& d) { return d.c >= '0' && d.c <= '9'; };
    int right = p.x1;
    int left = b.x0;
    // The hook of an f reaches over the gap after it, more so in old-style
    // faces: its gap is taken from its body, the rows between the x-height
    // and the base line, where the next word's first letter stands.  (The
    // flag or serif at the top of an l reaches as far in some faces, and
    // there the box's edge is the right one.)
    if (p.c == 'f') right = body_right_edge(p);
    if (is_digit(p) && (is_digit(b) || b.c == '.' || b.c == ',') && p.x1 - p.x0 + 1 < digit_cell)
        right = (p.x0 + p.x1 + digit_cell) / 2;
    if (is_digit(p) && is_digit(b) && b.x1 - b.x0 + 1 < digit_cell) left = (b.x0 + b.x1 + 1 - digit_cell) / 2;
    return left + 1 - right;
}

namespace {

// Does the gap between p and the box b that follows it start a word?
bool is_digit(const box& d) { return d.c >= '0' && d.c <= '9'; }

bool starts_word(const box& box_b, const box& box_p, const text_line_record& t, int threshold, int digit_cell,
                 int figure_gap, gap_columns_memo& memo) {
    const int l = box_b.line;
    if (l < 0 || l >= MAXlines) return false;
    // The box before first: its columns are the memo's from the last gap.
    const upright_extent p = gap_columns(memo, box_p, t, threshold);
    const upright_extent b = gap_columns(memo, box_b, t, threshold);
    const int pitch = t.pitch[l];
    if (t.mono[l] == 1) return centre_distance(b, p) >= pitch;
    // On a slanted line the gap lies between the ink sheared upright; an
    // upright line measures it from the boxes, with the cells of narrow
    // digits.  Either way the gap after an f is taken from its body, as its
    // hook reaches over the gap even upright.
    if (t.shear[l] != 0) {
        int right = p.x1;
        int left = b.x0;
        if (box_p.c == 'f')
            if (const std::optional<int> e = body_edge(box_p, t.shear[l])) right = std::min(right, *e);
        // Inside a number the narrow 1 stands in the middle of its cell,
        // as upright (the cell is the upright width of the line's digits).
        if (is_digit(box_p) && (is_digit(box_b) || box_b.c == '.' || box_b.c == ',') && p.x1 - p.x0 + 1 < digit_cell)
            right = (p.x0 + p.x1 + digit_cell) / 2;
        if (is_digit(box_p) && is_digit(box_b) && b.x1 - b.x0 + 1 < digit_cell) left = (b.x0 + b.x1 + 1 - digit_cell) / 2;
        return left + 1 - right >= pitch;
    }
    const int gap = word_gap(box_b, box_p, digit_cell);
    // Figures have one advance in most faces, so a gap inside a number is
    // no wider than those between digits elsewhere on the page; a line of
    // few words (a table row) may set its own threshold among them.
    if (figure_gap > 0 && is_digit(box_b) && is_digit(box_p) && gap <= figure_gap) return false;
    return gap >= pitch;
}

// The widest gap between two digits inside a number on the page: the 90th
// percentile of the gaps between neighbouring digits of upright
// proportional lines that stay below the page's word threshold (the others
// are spaces between numbers), plus a pixel.  0 with fewer than six such
// gaps or no page threshold.
int figure_gap_limit(list* boxes, const text_line_record& t, int page_pitch, const std::vector<int>& cells) {
    if (page_pitch <= 0) return 0;
    std::vector<int> gaps;
    const box* prev = nullptr;
    for (list_walk w(boxes); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        if (prev && b->line == prev->line && b->line > 0 && b->line < MAXlines && t.mono[b->line] != 1 &&
            t.shear[b->line] == 0 && is_digit(*b) && is_digit(*prev)) {
            const int g = word_gap(*b, *prev, cells[static_cast<size_t>(b->line)]);
            if (g < page_pitch) gaps.push_back(g);
        }
        prev = b;
    }
    if (gaps.size() < 6) return 0;
    const size_t k = 9 * gaps.size() / 10;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<long>(k), gaps.end());
    return gaps[k] + 1;
}

// The typical ink width of the wide digits (0, 2 to 9) of every line, the
// whole page's where a line has none, 0 where the page has none either.
std::vector<int> digit_cells(list* boxes, const text_line_record& t, int threshold) {
    std::vector<std::vector<int>> widths(static_cast<size_t>(MAXlines));
    std::vector<int> page;
    for (list_walk w(boxes); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        if (b->c < '0' || b->c > '9' || b->c == '1') continue;
        // On a slanted line, the width of the digit sheared upright.
        const upright_extent e = gap_columns(*b, t, threshold);
        page.push_back(e.x1 - e.x0 + 1);
        if (b->line >= 0 && b->line < MAXlines) widths[static_cast<size_t>(b->line)].push_back(e.x1 - e.x0 + 1);
    }
    const auto median = [](std::vector<int>& v) {
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const int page_cell = median(page);
    std::vector<int> cells(static_cast<size_t>(MAXlines), page_cell);
    for (size_t l = 0; l < widths.size(); l++)
        if (!widths[l].empty()) cells[l] = median(widths[l]);
    return cells;
}

// A space (code 32) between p and b, or a line end (code 10) before b, the
// first box of a further line.  nullptr when no box can be allocated.
box* new_spacing_box(std::uint16_t code, const box& b, const box& p, pix* page, const text_line_record& t) {
    box* s = box_new(nullptr);
    if (!s) return nullptr;
    if (code == ' ') {
        s->x0 = p.x1 + 2;
        s->y0 = b.y0;
        s->y1 = b.y1;
    } else {
        s->x0 = (b.line >= 0 && b.line < MAXlines) ? t.x0[b.line] : b.x0;
        s->y0 = p.y1;
        s->y1 = b.y0;
    }
    s->x1 = b.x0 - 2;
    s->ref_x = b.x0 - 1;
    s->ref_y = b.y0;
    s->dots = 0;
    s->boxes = 0;
    s->subboxes = 0;
    s->c = code;
    s->mod = 0;
    s->num = -1;
    s->line = b.line;
    s->m1 = b.m1;
    s->m2 = b.m2;
    s->m3 = b.m3;
    s->m4 = b.m4;
    s->image = page;
    s->num_frames = 0;
    // Set directly rather than through setac: the character filter (-C)
    // must not take the space or line end away.
    s->numac = 1;
    s->alt_code[0] = code;
    s->weights[0] = 100;
    s->alt_string[0] = nullptr;
    return s;
}

}  // namespace

int insert_spaces(pix* p, job* j) {
    TARN_CHECK(j != nullptr, "word_spacing");
    const text_line_record& t = j->text_lines;
    const bool trace = j->verbose & 1;
    if (trace) std::fprintf(stderr, "# insert space between words (dy=%d) ...", typical_line_height(t));

    // The new order is collected first and the list rebuilt once: inserting
    // before a box by its data pointer would search the list every time.
    std::vector<box*> order;
    order.reserve(static_cast<size_t>(j->box_list.count) + static_cast<size_t>(j->box_list.count) / 4);
    const std::vector<int> cells = digit_cells(&j->box_list, t, j->thresholdValue);
    const int figure_gap = figure_gap_limit(&j->box_list, t, j->spacewidth, cells);
    int found = 0;
    bool out_of_memory = false;
    {
        int last_line = -1;
        box* prev = nullptr;
        gap_columns_memo memo;
        for (list_walk w(&j->box_list); w.more(); w.next()) {
            box* b = static_cast<box*>(w.data());
            std::uint16_t code = 0;
            if (b->line > last_line) {
                if (last_line >= 0) code = '\n';
                last_line = b->line;
            }
            if (prev && !out_of_memory) {
                // A box on no line between boxes of lines stands apart.
                if (last_line != 0 && b->line == 0 && code == 0) code = ' ';
                if (code == 0 && starts_word(*b, *prev, t, j->thresholdValue,
                                             cells[static_cast<size_t>(std::clamp(b->line, 0, MAXlines - 1))],
                                             figure_gap, memo))
                    code = ' ';
                if (code != 0) {
                    box* s = new_spacing_box(code, *b, *prev, p, t);
                    if (s) {
                        order.push_back(s);
                        found++;
                        if (trace)
                            std::fprintf(stderr, "\n# insert space &%d; at x= %4d %4d box= %p", code, s->x0, s->y0,
                                         static_cast<void*>(s));
                    } else {
                        // Give up the pass: the words found so far keep their spaces.
                        std::fprintf(stderr, "\nERROR insert_spaces: malloc failed, no more spaces inserted\n");
                        out_of_memory = true;
                    }
                }
            }
            order.push_back(b);
            prev = b;
        }
    }
    if (found > 0) {
        list_clear(&j->box_list);
        for (box* b : order) {
            if (list_append(&j->box_list, b) != 0) {
                std::fprintf(stderr, "\nERROR insert_spaces: malloc failed, box %p dropped\n", static_cast<void*>(b));
                box_free(b);
            }
        }
    }
    if (trace) std::fprintf(stderr, " found %d\n", found);
    return 0;
}
