// Slant from the column profile: sheared by the right angle, the stems of
// a line stand upright and pile their ink into few columns, so the sum of
// the squared column counts is largest there.  Serifs, bowls and
// diagonals add the same amount at every angle and only blur the peak.
#include "layout/slant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/list.h"

namespace {

struct ink {
    int x, h;  // column, rows above the base line
};

// Boxes smaller than this (dots, commas, specks) say little about stems.
constexpr int MIN_BOX_HEIGHT = 6;
// Too little ink for a measure: fewer black pixels than this.
constexpr std::size_t MIN_INK = 200;
// The best angle must sharpen the profile by this share over the upright
// one, or the slant is not clear.
constexpr double MIN_GAIN = 1.06;

int shear_of(double degrees) { return static_cast<int>(std::lround(std::tan(degrees * M_PI / 180.0) * SHEAR_ONE)); }

std::vector<ink> collect_ink(pix* page, const std::vector<const box*>& boxes, int threshold) {
    std::vector<ink> out;
    for (const box* b : boxes) {
        if (b->y1 - b->y0 + 1 < MIN_BOX_HEIGHT) continue;
        for (int y = b->y0; y <= b->y1; y++)
            for (int x = b->x0; x <= b->x1; x++)
                if (read_pixel(page, x, y) < threshold) out.push_back({x, b->m3 - y});
    }
    return out;
}

// Sum of the squared column counts of the ink sheared by shear; cols is
// scratch space wide enough for every sheared column.
double profile_score(const std::vector<ink>& px, int shear, std::vector<int>& cols, int xmin, int spread) {
    std::fill(cols.begin(), cols.end(), 0);
    for (const ink& p : px) {
        const int c = p.x - xmin - shear_offset(0, p.h, shear) + spread;
        if (c >= 0 && c < static_cast<int>(cols.size())) cols[static_cast<std::size_t>(c)]++;
    }
    double s = 0;
    for (int v : cols) s += static_cast<double>(v) * v;
    return s;
}

}  // namespace

int measure_shear(pix* page, const std::vector<const box*>& boxes, int threshold) {
    const std::vector<ink> px = collect_ink(page, boxes, threshold);
    if (px.size() < MIN_INK) return 0;
    int xmin = px[0].x, xmax = px[0].x, hmax = 0;
    for (const ink& p : px) {
        xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
        hmax = std::max(hmax, std::abs(p.h));
    }
    // the largest offset at the steepest candidate, tan(26 degrees) < 1/2
    const int spread = hmax / 2 + 2;
    std::vector<int> cols(static_cast<std::size_t>(xmax - xmin + 1 + 2 * spread));

    const double upright = profile_score(px, 0, cols, xmin, spread);
    double best_deg = 0, best = upright;
    for (int d = -8; d <= 26; d++) {
        const double s = profile_score(px, shear_of(d), cols, xmin, spread);
        if (s > best) best = s, best_deg = d;
    }
    const double coarse = best_deg;
    for (double d = coarse - 0.75; d <= coarse + 0.76; d += 0.25) {
        const double s = profile_score(px, shear_of(d), cols, xmin, spread);
        if (s > best) best = s, best_deg = d;
    }
    if (std::fabs(best_deg) < MIN_SLANT_DEGREES || best < MIN_GAIN * upright) return 0;
    return shear_of(best_deg);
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
