// Slant from the edges of the ink: row by row, how far the left and right
// edges of the strokes move from one row to the next.  Checked against
// the column profile: sheared by the right angle, the stems of a line
// stand upright and pile their ink into few columns, so the sum of the
// squared column counts grows over that of the unsheared line.
#include "layout/slant.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdio>
#include <utility>

#include "core/list.h"
#include "image/light_run.h"
#include "layout/shear_profile.h"

namespace {

// The runs of one box end at end; its ink lies in the columns x0 ..
// x1 - 1 and h0 .. h1 rows above the base line.
struct box_ink {
    std::size_t end;
    int x0, x1, h0, h1;
};
struct line_ink {
    std::vector<ink_run> runs;
    std::vector<box_ink> boxes;
    std::size_t pixels = 0;
    int width = 0;
};

// Boxes smaller than this (dots, commas, specks) say little about stems.
constexpr int MIN_BOX_HEIGHT = 6;
// Too little ink for a measure: fewer black pixels than this.
constexpr std::size_t MIN_INK = 200;
// The best angle must sharpen the profile by this share over the upright
// one, or the slant is not clear.
constexpr double MIN_GAIN = 1.06;
// A line that leans within PAGE_SLANT_REACH degrees of the page's clearly
// slanted lines needs only this gain.  Upright lines, measured on the
// faces harness's regular and bold pages and the dev pages, stay below
// 1.02.
constexpr double MIN_PAGE_GAIN = 1.025;
constexpr double PAGE_SLANT_REACH = 1.0;
// ... and at least this lean.
constexpr double MIN_PAGE_SLANT_DEGREES = 3.0;
static_assert(SHEAR_ONE == 1 << 10, "the offsets are taken by a shift");

// The black pixels of the boxes as runs along their rows, each box in
// columns of its own (the boxes laid side by side with room to shear
// between them): ink of different letters that happens to meet in one
// column says nothing.
line_ink collect_ink(pix* page, const std::vector<const box*>& boxes, int threshold) {
    line_ink ink;
    int hmax = 0;
    for (const box* b : boxes)
        if (b->y1 - b->y0 + 1 >= MIN_BOX_HEIGHT) hmax = std::max({hmax, std::abs(b->m3 - b->y0), std::abs(b->m3 - b->y1)});
    // the largest offset at the steepest candidate, tan(27 degrees) < 0.51
    const int spread = hmax * 51 / 100 + 2;
    int start = spread;
    std::vector<unsigned char> dark;
    for (const box* b : boxes) {
        if (b->y1 - b->y0 + 1 < MIN_BOX_HEIGHT) continue;
        // The box's rows on the bytes themselves when it lies inside the
        // page and no smoothing read is on.
        const bool direct = !(current_job && current_job->nrun > 0) && b->x0 >= 0 && b->y0 >= 0 &&
                            b->x1 < page->width && b->y1 < page->height;
        const int w = b->x1 - b->x0 + 1;
        dark.assign(static_cast<std::size_t>(w) + 1, 0);  // a light end closes the last run
        box_ink bi{0, INT_MAX, INT_MIN, INT_MAX, INT_MIN};
        auto add_run = [&](int from, int end, int y) {  // columns from .. end - 1 of the box
            ink.runs.push_back({start + from, start + end, b->m3 - y});
            ink.pixels += static_cast<std::size_t>(end - from);
            bi.x0 = std::min(bi.x0, start + from), bi.x1 = std::max(bi.x1, start + end);
            bi.h0 = std::min(bi.h0, b->m3 - y), bi.h1 = std::max(bi.h1, b->m3 - y);
        };
        for (int y = b->y0; y <= b->y1; y++) {
            if (direct) {
                // Paper passed a word at a time.
                const unsigned char* row = page->pixels + static_cast<long>(y) * page->width + b->x0;
                for (int i = skip_light(row, 0, w, threshold); i < w; i = skip_light(row, i, w, threshold)) {
                    const int from = i;
                    while (i < w && (row[i] & ~7) < threshold) i++;
                    add_run(from, i, y);
                }
                continue;
            }
            for (int i = 0; i < w; i++) dark[static_cast<std::size_t>(i)] = read_pixel(page, b->x0 + i, y) < threshold;
            for (int i = 0; i < w; i++) {
                if (!dark[static_cast<std::size_t>(i)]) continue;
                const int from = i;
                while (dark[static_cast<std::size_t>(i) + 1]) i++;
                add_run(from, i + 1, y);
            }
        }
        start += w + 2 * spread;
        bi.end = ink.runs.size();
        if (bi.x0 < bi.x1) ink.boxes.push_back(bi);
    }
    ink.width = start;
    return ink;
}

// Sum of the squared column counts of the ink sheared by shear, the
// offsets rounded down after adding phase (in 1/SHEAR_ONE columns).  The
// runs are added as steps at their ends into cols (one wider than the
// laid-out columns, all 0 between calls) and summed up column by column:
// only over the columns a box's runs reach, since the others hold nothing,
// and each box's steps add up to nothing at its last column.  spans is
// scratch space.
double profile_score(const line_ink& ink, int shear, int phase, std::vector<int>& cols,
                     std::vector<std::pair<int, int>>& spans) {
    const int n = static_cast<int>(cols.size()) - 1;
    int* c = cols.data();
    // rounded down, also below the base line (an arithmetic shift)
    auto offset = [&](int h) { return static_cast<int>((static_cast<long long>(h) * shear + phase) >> 10); };
    spans.clear();
    const ink_run* run = ink.runs.data();
    for (const box_ink& b : ink.boxes) {
        const ink_run* last = ink.runs.data() + b.end;
        // The offset grows or falls with the height: the box's extremes
        // are at its top and bottom rows.
        const int off0 = offset(b.h0), off1 = offset(b.h1);
        const int lo = b.x0 - std::max(off0, off1), hi = b.x1 - std::min(off0, off1);
        if (lo >= 0 && hi <= n) {  // the whole box within the columns
            for (; run < last; run++) {
                const int off = offset(run->h);
                c[run->x0 - off]++;
                c[run->end - off]--;
            }
            // A column of the span that no run reaches holds 0 and adds
            // nothing.
            spans.emplace_back(lo, hi);
            continue;
        }
        int blo = n + 1, bhi = -1;
        for (; run < last; run++) {
            const int off = offset(run->h);
            const int c0 = std::max(run->x0 - off, 0), c1 = std::min(run->end - 1 - off, n - 1);
            if (c0 > c1) continue;
            c[c0]++;
            c[c1 + 1]--;
            blo = std::min(blo, c0), bhi = std::max(bhi, c1 + 1);
        }
        if (blo <= bhi) spans.emplace_back(blo, bhi);
    }
    // Boxes sheared far enough reach into each other's columns: their
    // spans are merged, so that every column is summed once, in order.
    std::sort(spans.begin(), spans.end());
    // The squares are whole numbers far below 2^53: summed as integers
    // they give the same total as in floating point.
    long long s = 0;
    int v = 0;
    for (std::size_t k = 0; k < spans.size();) {
        int hi = spans[k].second;
        const int lo = spans[k].first;
        for (k++; k < spans.size() && spans[k].first <= hi; k++) hi = std::max(hi, spans[k].second);
        for (int x = lo; x <= hi; x++) {
            v += c[x];
            c[x] = 0;
            s += static_cast<long long>(v) * v;
        }
    }
    return static_cast<double>(s);
}

int shear_of(double degrees) { return static_cast<int>(std::lround(std::tan(degrees * M_PI / 180.0) * SHEAR_ONE)); }

}  // namespace

slant_measure measure_slant(pix* page, const std::vector<const box*>& boxes, int threshold) {
    const line_ink px = collect_ink(page, boxes, threshold);
    if (px.pixels < MIN_INK) return {};
    std::vector<int> cols(static_cast<std::size_t>(px.width) + 1);
    std::vector<std::pair<int, int>> spans;
    // A coarse look first, in steps of two degrees and one phase: most
    // lines are upright, and they end here.
    const double upright = profile_score(px, 0, 0, cols, spans);
    int coarse = 0;
    double best = upright;
    for (int d = -10; d <= 26; d += 2) {
        const double s = profile_score(px, shear_of(d), 0, cols, spans);
        if (s > best) best = s, coarse = d;
    }
    if (std::abs(coarse) < MIN_SLANT_DEGREES - 2 || best < upright) return {};
    // Within two and a half degrees of it in steps of 1/8, each score averaged
    // with its neighbours up to half a degree away: a line only so many
    // rows high gives nearly the same profile over a range of angles, and
    // the broad top of the stems beats a narrow chance peak beside it.
    // Where a slanted stem steps over to the next column depends on where
    // the pixel grid happened to fall: each angle scores the best of four
    // such phases.  From one fine angle to the next only a few rows change
    // their offset, so the profile is moved rather than summed anew, and
    // taken phase by phase, to and fro over the angles (each score is the
    // same whatever the order).
    constexpr int STEPS = 8, REACH = 5 * STEPS / 2, HALF = STEPS / 2;
    sheared_profile moved(px.runs, px.width);
    std::vector<double> fine(2 * REACH + 1, 0.0);
    for (int phase = 0, q = 0; phase < SHEAR_ONE; phase += SHEAR_ONE / 4, q++)
        for (int i = 0; i <= 2 * REACH; i++) {
            const int k = q % 2 == 0 ? i - REACH : REACH - i;
            double& f = fine[static_cast<std::size_t>(k + REACH)];
            f = std::max(f, static_cast<double>(moved.score(shear_of(coarse + k / double(STEPS)), phase)));
        }
    double degrees = coarse, best_mean = -1;
    int best_k = 0;
    for (int k = -REACH + HALF; k <= REACH - HALF; k++) {
        double sum = 0;
        for (int i = k - HALF; i <= k + HALF; i++) sum += fine[static_cast<std::size_t>(i + REACH)];
        if (sum > best_mean) best_mean = sum, degrees = coarse + k / double(STEPS), best_k = k;
    }
    // the chosen angle's score was found above
    best = std::max(best, fine[static_cast<std::size_t>(best_k + REACH)]);
    return {degrees, upright > 0 ? best / upright : 0.0};
}

int measure_shear(pix* page, const std::vector<const box*>& boxes, int threshold) {
    const slant_measure m = measure_slant(page, boxes, threshold);
    return clear_slant(m) ? shear_of(m.degrees) : 0;
}

bool clear_slant(const slant_measure& m) { return std::fabs(m.degrees) >= MIN_SLANT_DEGREES && m.gain >= MIN_GAIN; }

bool page_slant_candidate(const slant_measure& m) {
    return m.gain >= MIN_PAGE_GAIN && std::fabs(m.degrees) >= MIN_PAGE_SLANT_DEGREES;
}

bool slant_like_page(const slant_measure& m, double page_degrees) {
    return page_slant_candidate(m) && std::fabs(m.degrees - page_degrees) <= PAGE_SLANT_REACH;
}

upright_extent sheared_extent(const box& b, int shear, int threshold) {
    if (shear == 0) return {b.x0, b.x1};
    bool any = false;
    upright_extent e{0, 0};
    // Descenders are left out: the tail of an italic f, j or p runs in
    // under the letter before it, so a word gap is the white between the
    // upright bodies.  A box lying wholly below the base line (a comma)
    // keeps all its rows.
    const int last_row = b.y0 <= b.m3 ? std::min(b.y1, b.m3) : b.y1;
    for (int y = b.y0; y <= last_row; y++) {
        int first = b.x0;
        while (first <= b.x1 && read_pixel(b.image, first, y) >= threshold) first++;
        if (first > b.x1) continue;
        int last = b.x1;
        while (read_pixel(b.image, last, y) >= threshold) last--;
        const int off = shear_offset(y, b.m3, shear);
        if (!any || first - off < e.x0) e.x0 = first - off;
        if (!any || last - off > e.x1) e.x1 = last - off;
        any = true;
    }
    if (!any) return {b.x0, b.x1};
    return e;
}

std::vector<int> line_shears(const std::vector<slant_measure>& lines) {
    std::vector<int> shears(lines.size(), 0);
    std::vector<double> leaning;
    bool any_clear = false;
    for (std::size_t l = 0; l < lines.size(); l++) {
        if (clear_slant(lines[l])) shears[l] = shear_of(lines[l].degrees), any_clear = true;
        if (page_slant_candidate(lines[l])) leaning.push_back(lines[l].degrees);
    }
    // A line of heavy or closely set italic letters sharpens its profile
    // less when sheared (bold blobs, serifs glued across), and a face that
    // leans little (4 degrees) may measure a little less on some lines: such
    // a line may miss what a line on its own must show.  Where the page's
    // leaning lines agree (one of them clear, or three of them within a
    // degree of their median), a line leaning as they do is slanted too.
    // Upright lines measure no such lean, so upright pages stay as they are.
    // Without a clear line the three must be half the lines at least: the
    // strips of a hatched picture lean alike too, beside upright text.
    if (leaning.empty()) return shears;
    std::nth_element(leaning.begin(), leaning.begin() + leaning.size() / 2, leaning.end());
    const double page_degrees = leaning[leaning.size() / 2];
    const auto agree = std::count_if(leaning.begin(), leaning.end(),
                                     [&](double d) { return std::fabs(d - page_degrees) <= PAGE_SLANT_REACH; });
    const auto measured =
        std::count_if(lines.begin(), lines.end(), [](const slant_measure& m) { return m.gain > 0; });
    if (!any_clear && (agree < 3 || 2 * agree < measured)) return shears;
    for (std::size_t l = 0; l < lines.size(); l++)
        if (shears[l] == 0 && slant_like_page(lines[l], page_degrees)) shears[l] = shear_of(lines[l].degrees);
    return shears;
}

void measure_slants(job* j) {
    text_line_record& t = j->text_lines;
    std::fill(std::begin(t.shear), std::end(t.shear), 0);
    if (t.num < 2) return;
    std::vector<std::vector<const box*>> lines(static_cast<std::size_t>(t.num));
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        if (b->line > 0 && b->line < t.num && b->c != PICTURE) lines[static_cast<std::size_t>(b->line)].push_back(b);
    }
    std::vector<slant_measure> measured(static_cast<std::size_t>(t.num));
    for (int l = 1; l < t.num; l++) {
        const auto& boxes = lines[static_cast<std::size_t>(l)];
        if (!boxes.empty()) measured[static_cast<std::size_t>(l)] = measure_slant(boxes.front()->image, boxes, j->thresholdValue);
    }
    const std::vector<int> shears = line_shears(measured);
    for (int l = 1; l < t.num; l++) t.shear[l] = shears[static_cast<std::size_t>(l)];
    if (j->verbose & 16)
        for (int l = 1; l < t.num; l++)
            if (t.shear[l] != 0) std::fprintf(stderr, "\n# line %d slanted: shear %d/%d", l, t.shear[l], SHEAR_ONE);
}
