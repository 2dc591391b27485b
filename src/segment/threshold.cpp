// Threshold selection and grey rescaling.
//
// detect_threshold builds two histograms from at most 512 sampled rows: one
// of all pixels and one of the pixels that lie on a strong local contrast
// (stroke edges).  Only the edge histogram takes part in the choice, so a
// large area of paper or of a picture does not pull the threshold towards
// itself.  The split maximises k_dark * k_light * (mean_light - mean_dark).
#include "segment/threshold.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/light_run.h"

namespace {

constexpr int kMaxSampledRows = 512;

unsigned char* row_start(unsigned char* image, int stride, int x0, int y0, int y) {
    return image + (static_cast<std::ptrdiff_t>(y0) + y) * stride + x0;
}

int larger_step(int v, int p1, int p2) {
    const int a = std::abs(v - p1);
    const int b = std::abs(v - p2);
    return a > b ? a : b;
}

// Eight bytes at x as one word, and the word of eight copies of the byte
// at x: equal when the eight are one value, as on blank paper.
std::uint64_t word_at(const unsigned char* row, int x) {
    std::uint64_t w;
    std::memcpy(&w, row + x, sizeof w);
    return w;
}
constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
bool uniform_word(const unsigned char* row, int x) { return word_at(row, x) == row[x] * kEachByte; }

// Counts the n values of row into hist, a run of eight equal ones at once.
void count_values(const unsigned char* row, int n, unsigned* hist) {
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        if (uniform_word(row, x)) {
            hist[row[x]] += 8;
            continue;
        }
        for (int k = 0; k < 8; k++) hist[row[x + k]]++;
    }
    for (; x < n; x++) hist[row[x]]++;
}

// Counts into hist the values of row[2 .. n-1] that differ from one of the
// two values before them by more than limit.  The tests go into a buffer
// in a loop that vectorises; the few edge pixels are then counted from it.
void count_edges(const unsigned char* row, int n, int limit, unsigned* hist) {
    constexpr int kChunk = 256;
    unsigned char edge[kChunk];
    const auto lim = static_cast<unsigned char>(std::min(limit, 255));
    for (int start = 2; start < n; start += kChunk) {
        const int len = std::min(kChunk, n - start);
        const unsigned char* r = row + start;
        for (int k = 0; k < len; k++) {
            const unsigned char v = r[k], a = r[k - 1], b = r[k - 2];
            const unsigned char da = v > a ? v - a : a - v, db = v > b ? v - b : b - v;
            edge[k] = std::max(da, db) > lim;
        }
        int k = 0;
        for (; k + 8 <= len; k += 8) {
            if (word_at(edge, k) == 0) continue;
            for (int i = k; i < k + 8; i++) hist[r[i]] += edge[i];
        }
        for (; k < len; k++) hist[r[k]] += edge[k];
    }
}

void invert_region(unsigned char* image, int stride, int x0, int y0, int dx, int dy) {
    for (int y = 0; y < dy; y++) {
        unsigned char* row = row_start(image, stride, x0, y0, y);
        for (int x = 0; x < dx; x++) row[x] = static_cast<unsigned char>(255 - row[x]);
    }
}

}  // namespace

int detect_threshold(unsigned char* image, int stride, int x0, int y0, int dx, int dy, int verbose_mask) {
    // Only the lowest verbosity bit asks for the histogram trace; callers
    // may hand over the whole mask.
    const bool verbose = (verbose_mask & 1) != 0;
    unsigned ihist[256] = {};  // every sampled pixel
    unsigned chist[256] = {};  // sampled pixels on a contrast edge
    int gmin = 255, gmax = 0, cmax = 0;
    const int row_step = dy / kMaxSampledRows + 1;

    // Both passes see the sampled pixels as one stream: the two previous
    // values carry over from row to row and from the first pass into the
    // second.
    // Within a row the two previous values are the row's own from its
    // third pixel on, so those steps are taken in a loop of their own,
    // which vectorises; the first two pixels take them from the stream.
    int p1 = 0, p2 = 0;
    auto carry = [&](const unsigned char* row) {
        if (dx >= 2) {
            p2 = row[dx - 2];
            p1 = row[dx - 1];
        } else if (dx == 1) {
            p2 = p1;
            p1 = row[0];
        }
    };
    for (int y = 0; y < dy; y += row_step) {
        const unsigned char* row = row_start(image, stride, x0, y0, y);
        count_values(row, dx, ihist);
        if (dx >= 1) cmax = std::max(cmax, larger_step(row[0], p1, p2));
        if (dx >= 2) cmax = std::max(cmax, larger_step(row[1], row[0], p1));
        // No step is larger than 255: once one is found, no row can
        // raise the largest step.
        unsigned char steps = 0;
        for (int x = 2; x < dx && cmax < 255; x++) {
            const unsigned char v = row[x], a = row[x - 1], b = row[x - 2];
            const unsigned char da = v > a ? v - a : a - v, db = v > b ? v - b : b - v;
            steps = std::max(steps, std::max(da, db));
        }
        cmax = std::max<int>(cmax, steps);
        carry(row);
    }
    for (int v = 0; v < 256; v++)
        if (ihist[v]) {
            gmin = std::min(gmin, v);
            gmax = std::max(gmax, v);
        }
    const int limit = cmax / 4;
    for (int y = 0; y < dy; y += row_step) {
        const unsigned char* row = row_start(image, stride, x0, y0, y);
        // The first two pixels take their previous values from the stream.
        for (int x = 0; x < std::min(dx, 2); x++) {
            const int v = row[x];
            const int a = x >= 1 ? row[x - 1] : p1, b = x == 1 ? p1 : p2;
            if (std::abs(v - a) > limit || std::abs(v - b) > limit) chist[v]++;
        }
        count_edges(row, dx, limit, chist);
        carry(row);
    }

    double n_edge = 0, moment = 0, n_all = 0;
    for (int i = 0; i < 256; i++) {
        n_edge += chist[i];
        moment += static_cast<double>(i) * chist[i];
        n_all += ihist[i];
    }
    // The notes of this and the clamps below are diagnostics like any
    // other: only with -v, so that a script sees an empty standard error.
    if (n_edge == 0) {
        if (verbose_mask) std::fprintf(stderr, "NOT NORMAL, thresholdValue = 160\n");
        return 160;
    }

    if (verbose) std::fprintf(stderr, "# threshold: value ihist chist mass_dipol_moment\n");
    const double area = static_cast<double>(dx) * dy;
    int t = 1;
    double best = -1, k_dark = 0, s_dark = 0;
    for (int i = 1; i < 256; i++) {
        k_dark += chist[i - 1];
        s_dark += static_cast<double>(i - 1) * chist[i - 1];
        if (k_dark == 0) continue;
        const double k_light = n_edge - k_dark;
        if (k_light == 0) break;
        const double mu_dark = s_dark / k_dark;
        const double mu_light = (moment - s_dark) / k_light;
        const double criterion = k_dark * k_light * (mu_light - mu_dark);
        if (criterion > best) {  // a tie keeps the darker split
            best = criterion;
            t = i;
        }
        if (verbose && ihist[i - 1])
            std::fprintf(stderr, "# threshold: %3d %6d %6d %8.2f\n", i - 1, static_cast<int>(ihist[i - 1]),
                         static_cast<int>(chist[i - 1]), criterion / area);
    }

    double black = 0;
    for (int i = 0; i < t; i++) black += ihist[i];
    const double white = n_all - black;

    if (t > gmax) {
        if (verbose_mask) std::fprintf(stderr, "# threshold: Value >gmax\n");
        t = gmax;
    }
    if (t <= gmin) {
        if (verbose_mask) std::fprintf(stderr, "# threshold: Value<=gmin\n");
        t = gmin + 1;
    }
    if (verbose)
        std::fprintf(stderr, "# threshold: Value = %d gmin=%d gmax=%d cmax=%d b/w= %d %d\n", t, gmin, gmax, cmax,
                     static_cast<int>(black), static_cast<int>(white));

    if (2 * black > 7 * white) {  // mostly dark: light print on a dark page
        if (verbose) std::fprintf(stderr, "# threshold: invert the image\n");
        invert_region(image, stride, x0, y0, dx, dy);
        t = 256 - t;
    }
    return t;
}

int rescale_to_threshold(unsigned char* image, int stride, int x0, int y0, int dx, int dy, int threshold,
                         int verbose, const page_values& values) {
    // The range is taken without the outermost rows and columns, where
    // scanners often leave a dark or light seam.
    int gmin = 255, gmax = 0;
    // Once the range runs from 0 to 255 no further row can widen it.
    for (int y = 1; y < dy - 1 && (gmin > 0 || gmax < 255); y++) {
        const unsigned char* row = row_start(image, stride, x0, y0, y);
        // Byte-wide running extremes, so the row's loop vectorises.
        unsigned char lo = 255, hi = 0;
        for (int x = 1; x < dx - 1; x++) {
            lo = row[x] < lo ? row[x] : lo;
            hi = row[x] > hi ? row[x] : hi;
        }
        if (dx > 2) {
            gmin = lo < gmin ? lo : gmin;
            gmax = hi > gmax ? hi : gmax;
        }
    }
    int t = threshold;
    if (t <= gmin || t > gmax) {
        t = (gmin + gmax + 1) / 2;
        if (verbose) std::fprintf(stderr, "# thresholdValue out of range %d..%d, reset to %d\n", gmin, gmax, t);
    }

    // The remapping depends on the value alone, so it is computed once per
    // grey value and then applied to every pixel.
    unsigned char map[256];
    for (int v = 0; v < 256; v++) {
        if (gmin > gmax) {  // no interior: nothing to stretch, keep the two classes apart
            map[v] = v < t ? 0 : 255;
            continue;
        }
        // Seam pixels outside the interior's range take the value of the
        // nearer end of the range, which keeps their class.
        const int u = v < gmin ? gmin : v > gmax ? gmax : v;
        if (u < t && t != gmin)
            map[v] = static_cast<unsigned char>(150 * (u - gmin) / (t - gmin));
        else
            map[v] = static_cast<unsigned char>(255 - (80 * (gmax - u)) / (gmax - t + 1));
    }
    if (values.known) {
        bool same = true;
        for (int v = 0; v < 256 && same; v++) same = !values.present[static_cast<std::size_t>(v)] || map[v] == v;
        if (same) return 160;  // every pixel would keep its value
    }
    for (int y = 0; y < dy; y++) {
        unsigned char* row = row_start(image, stride, x0, y0, y);
        int x = 0;
        for (; x + 8 <= dx; x += 8) {
            if (uniform_word(row, x)) {  // blank paper: one look-up for eight
                std::memset(row + x, map[row[x]], 8);
                continue;
            }
            for (int k = x; k < x + 8; k++) row[k] = map[row[k]];
        }
        for (; x < dx; x++) row[x] = map[row[x]];
    }
    return 160;
}

namespace {

struct dark_run {
    int x0, x1;  // inclusive
    int y;
    int parent;
};

int find_root(std::vector<dark_run>& runs, int i) {
    while (runs[i].parent != i) {
        runs[i].parent = runs[runs[i].parent].parent;
        i = runs[i].parent;
    }
    return i;
}

// Bands of the page in which the components are measured: all rows of a
// short page, else kBands bands of kBandRows rows spread over it, so the
// cost stays that of about 512 rows whatever the page's height.
constexpr int kBandRows = 128;
constexpr int kBands = 4;

}  // namespace

void add_dark_components(const unsigned char* image, int stride, int dx, int y0, int y1, int threshold,
                         std::vector<component_size>& sizes) {
    std::vector<dark_run> runs;
    std::size_t prev_begin = 0, prev_end = 0;
    // Paper and ink passed a word at a time: the light bytes are those at
    // or above the threshold.
    const run_scan paper = run_scan::at_least(threshold);
    for (int y = y0; y < y1; y++) {
        const unsigned char* row = image + static_cast<std::ptrdiff_t>(y) * stride;
        const std::size_t begin = runs.size();
        for (int x = paper.skip_light(row, 0, dx); x < dx; x = paper.skip_light(row, x, dx)) {
            const int start = x;
            x = paper.skip_dark(row, x, dx);
            const int id = static_cast<int>(runs.size());
            runs.push_back({start, x - 1, y, id});
        }
        // Runs of the row before that touch a new run, corners included.
        std::size_t p = prev_begin;
        for (std::size_t i = begin; i < runs.size(); i++) {
            while (p < prev_end && runs[p].x1 < runs[i].x0 - 1) p++;
            for (std::size_t q = p; q < prev_end && runs[q].x0 <= runs[i].x1 + 1; q++) {
                const int a = find_root(runs, static_cast<int>(i)), b = find_root(runs, static_cast<int>(q));
                if (a != b) runs[std::max(a, b)].parent = std::min(a, b);
            }
        }
        prev_begin = begin;
        prev_end = runs.size();
    }
    // A root is its component's first run, so it holds the top row.
    struct extent {
        int x0, x1, y1;
    };
    std::vector<extent> ext(runs.size());
    for (std::size_t i = 0; i < runs.size(); i++) {
        const int r = find_root(runs, static_cast<int>(i));
        extent& e = ext[r];
        if (r == static_cast<int>(i)) e = {runs[i].x0, runs[i].x1, runs[i].y};
        e.x0 = std::min(e.x0, runs[i].x0);
        e.x1 = std::max(e.x1, runs[i].x1);
        e.y1 = std::max(e.y1, runs[i].y);
    }
    for (std::size_t i = 0; i < runs.size(); i++)
        if (runs[i].parent == static_cast<int>(i))
            sizes.push_back({ext[i].x1 - ext[i].x0 + 1, ext[i].y1 - runs[i].y + 1});
}

dark_pieces count_dark_pieces(const std::vector<component_size>& sizes) {
    std::vector<int> heights;
    for (const component_size& c : sizes)
        if (c.height >= 3) heights.push_back(c.height);
    dark_pieces d{static_cast<int>(sizes.size()), 0, 0};
    if (heights.empty()) return d;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const int median = heights[heights.size() / 2];
    for (const component_size& c : sizes) {
        if (2 * c.height < median && 2 * c.width < median) d.small++;
        // Half again as wide as a letter is high: letters run together,
        // counted by the letters' widths they span, so that a whole word
        // run into one component weighs as much as its letters.
        if (2 * c.width > 3 * median && 2 * c.height > median) d.wide += c.width / median;
    }
    return d;
}

page_values values_unless_in(const unsigned char* image, int stride, int dx, int dy, int lo, int hi) {
    page_values v;
    std::bitset<256> range;
    for (int i = lo; i < hi; i++) range.set(static_cast<std::size_t>(i));
    for (int y = 0; y < dy; y++) {
        const unsigned char* row = image + static_cast<long>(y) * stride;
        // A row of black and white bytes only (every row of a 1-bit page)
        // is known from three running words: one that flags any other
        // byte, and the AND and OR of all, which tell whether a black and
        // a white byte were among them.
        std::uint64_t other = 0, all_and = ~0ull, all_or = 0;
        int x = 0;
        for (; x + 8 <= dx; x += 8) {
            const std::uint64_t w = word_at(row, x);
            other |= w ^ (w << 1);  // the bits carried across bytes masked off below
            all_and &= w, all_or |= w;
        }
        if ((other & 0xFEFEFEFEFEFEFEFEull) == 0) {
            if (x > 0) {
                if (all_and != ~0ull) v.present.set(0);
                if (all_or != 0) v.present.set(255);
            }
            for (; x < dx; x++) v.present.set(row[x]);
            if ((v.present & range).any()) return {};
            continue;
        }
        // Word by word: a word like the one before it (paper) adds
        // nothing, one of a single value or of black and white bytes only
        // adds those, and only the others are taken byte by byte.
        std::uint64_t last = ~0ull;
        bool first = true;
        for (x = 0; x + 8 <= dx; x += 8) {
            const std::uint64_t w = word_at(row, x);
            if (w == last && !first) continue;
            last = w, first = false;
            if (w == row[x] * kEachByte) {
                v.present.set(row[x]);
            } else if (((w ^ (w << 1)) & 0xFEFEFEFEFEFEFEFEull) == 0) {
                v.present.set(0), v.present.set(255);
            } else {
                for (int k = x; k < x + 8; k++) v.present.set(row[k]);
            }
        }
        for (; x < dx; x++) v.present.set(row[x]);
        if ((v.present & range).any()) return {};
    }
    v.known = true;
    return v;
}

namespace {

// Specks of darkening paper or of noise are new components.  A few (a
// 128th) are the anti-aliased tips of strokes and serifs that a lighter
// level first shows.
bool darkens_paper(const dark_pieces& before, const dark_pieces& at) {
    return 128 * (at.components - before.components) > before.components;
}

}  // namespace

int strokes_joined_steps(const std::vector<dark_pieces>& levels) {
    const dark_pieces& first = levels.front();
    for (std::size_t k = 1; k + 2 < levels.size(); k++) {
        const dark_pieces &at = levels[k], &before = levels[k - 1];
        if (darkens_paper(before, at)) return 0;
        // The components must fall by a sixteenth or more: the strokes of
        // full height (the stems of an n, a u or an m) that their thin
        // joins left apart come together into letters.
        const int joined = first.components - at.components;
        if (16 * joined < first.components) continue;
        // Letters that touch at a lighter level run together into wide
        // components; strokes that join make letters of the usual width.
        // No more than one letter run into another for every two joins.
        if (2 * (at.wide - first.wide) > joined) continue;
        // Once the joins are made the fall ends: the next two levels join
        // under a quarter as many again, and run together under an eighth
        // as many letters.  Letters that merely grow bolder go on touching
        // step after step.
        const dark_pieces& later = levels[k + 2];
        if (4 * (at.components - later.components) <= joined && 8 * (later.wide - at.wide) <= joined)
            return static_cast<int>(k);
    }
    return 0;
}

int raise_threshold_for_hairlines(const unsigned char* image, int stride, int dx, int dy, int threshold,
                                  int verbose, page_values* values) {
    auto measure = [&](int t) {
        std::vector<component_size> sizes;
        if (dy <= kBands * kBandRows) {
            add_dark_components(image, stride, dx, 0, dy, t, sizes);
        } else {
            for (int b = 0; b < kBands; b++) {
                const int y0 = static_cast<int>(static_cast<long long>(dy - kBandRows) * b / (kBands - 1));
                add_dark_components(image, stride, dx, y0, y0 + kBandRows, t, sizes);
            }
        }
        return count_dark_pieces(sizes);
    };
    const int t0 = threshold;
    // Levels that turn no pixel over (a 1-bit page has only its two
    // values) join nothing: every step would find the same pieces, so the
    // page need not be labelled at all.
    const int reach = std::min(256, t0 + kMaxStrokeSteps * kHairlineStep);
    // Where that is so the page is read to its end, and values (if
    // given) records what it holds.
    if (t0 + kHairlineStep <= 255) {
        const page_values seen = values_unless_in(image, stride, dx, dy, t0, reach);
        if (seen.known) {
            if (values) *values = seen;
            return t0;
        }
    }
    // The pieces at the detected level and at each step above it, measured
    // as far as they are asked for.
    std::vector<dark_pieces> levels{measure(t0)};
    auto level = [&](int k) {
        while (static_cast<int>(levels.size()) <= k)
            levels.push_back(measure(t0 + static_cast<int>(levels.size()) * kHairlineStep));
        return levels[k];
    };
    // The pieces must fall by a fifth or more, and no new ones may appear:
    // specks of darkening paper or of noise.
    auto joins = [](const dark_pieces& from, const dark_pieces& to) {
        return from.small > 0 && 5 * to.small <= 4 * from.small && to.components <= from.components;
    };
    int steps = 0;  // the level reached, in steps above the detected one
    for (int round = 0; round < kMaxHairlineSteps && t0 + (steps + 1) * kHairlineStep <= 255; round++) {
        const dark_pieces d = level(steps);
        int by = 1;
        dark_pieces next = level(steps + 1);
        // The hairlines of a face are not all of one grey: where one step
        // joins some of them (a tenth of the pieces, not a fifth) or glues
        // next to nothing else (the components fall by less than a 32nd),
        // two steps may join most of them.  The level in between must add
        // no pieces either.
        const bool some = next.components <= d.components &&
                          (10 * next.small <= 9 * d.small || 32 * (d.components - next.components) < d.components);
        if (!joins(d, next) && some && t0 + (steps + 2) * kHairlineStep <= 255) {
            const dark_pieces further = level(steps + 2);
            if (joins(d, further)) by = 2, next = further;
        }
        if (!joins(d, next)) break;
        if (verbose & 1)
            std::fprintf(stderr, "# threshold: raised to %d, pieces %d -> %d of %d -> %d components\n",
                         t0 + (steps + by) * kHairlineStep, d.small, next.small, d.components, next.components);
        steps += by;
    }
    // Letters broken into strokes of full height leave the small pieces
    // alone: the fall in components and the level where it ends show
    // them.  Looked for only where the small pieces gave no step: a page
    // whose letters their joins have mended is not raised further.
    // Measured up to the first level that darkens the paper: no later one
    // can be chosen.
    if (steps > 0) return t0 + steps * kHairlineStep;
    // A page whose first step joins next to nothing (under a 128th of its
    // components) has no strokes to join: the common case, measured no
    // further (each level labels the bands of the page again).
    if (levels.size() < 2 || 128 * (levels[0].components - levels[1].components) < levels[0].components) return t0;
    const int top = std::min(kMaxStrokeSteps + 2, (255 - t0) / kHairlineStep);
    for (int k = 1; k <= top; k++) {
        const dark_pieces at = level(k), before = level(k - 1);
        if (darkens_paper(before, at)) break;
    }
    steps = strokes_joined_steps(levels);
    if (steps > 0 && (verbose & 1))
        std::fprintf(stderr, "# threshold: raised to %d, strokes joined: %d -> %d components\n",
                     t0 + steps * kHairlineStep, levels[0].components, levels[steps].components);
    return t0 + steps * kHairlineStep;
}
