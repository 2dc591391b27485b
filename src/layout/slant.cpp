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

int measure_shear(pix* page, const std::vector<const box*>& boxes, int threshold) {
    const line_ink px = collect_ink(page, boxes, threshold);
    if (px.pixels < MIN_INK) return 0;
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
    if (std::abs(coarse) < MIN_SLANT_DEGREES - 2 || best < upright) return 0;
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
    if (std::fabs(degrees) < MIN_SLANT_DEGREES || best < MIN_GAIN * upright) return 0;
    return shear_of(degrees);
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
    const pix* p = b.image;
    // Rows that lie on the page are read from the bytes while no smoothing
    // read is on: a byte is light from the threshold rounded up to eight on.
    const bool bytes = !(current_job && current_job->nrun > 0) && b.x0 >= 0 && b.x1 < p->width;
    const int light = (threshold + 7) & ~7;
    for (int y = b.y0; y <= last_row; y++) {
        int first = b.x0, last = b.x1;
        if (bytes && y >= 0 && y < p->height) {
            const unsigned char* row = p->pixels + static_cast<long>(y) * p->width;
            while (first <= b.x1 && row[first] >= light) first++;
            if (first > b.x1) continue;
            while (row[last] >= light) last--;
        } else {
            while (first <= b.x1 && read_pixel(b.image, first, y) >= threshold) first++;
            if (first > b.x1) continue;
            while (read_pixel(b.image, last, y) >= threshold) last--;
        }
        const int off = shear_offset(y, b.m3, shear);
        if (!any || first - off < e.x0) e.x0 = first - off;
        if (!any || last - off > e.x1) e.x1 = last - off;
        any = true;
    }
    if (!any) return {b.x0, b.x1};
    return e;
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
    for (int l = 1; l < t.num; l++) {
        const auto& boxes = lines[static_cast<std::size_t>(l)];
        if (boxes.empty()) continue;
        t.shear[l] = measure_shear(boxes.front()->image, boxes, j->thresholdValue);
        if ((j->verbose & 16) && t.shear[l] != 0)
            std::fprintf(stderr, "\n# line %d slanted: shear %d/%d", l, t.shear[l], SHEAR_ONE);
    }
}
