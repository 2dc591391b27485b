// mend_broken_strokes: the 3 x 3 closing of a two-level page whose letters
// have fallen apart into strokes.  The closing is a dilation of the ink by
// the square followed by an erosion by it; both are taken row-wise and
// then column-wise (the square is the product of two 3-pixel segments).
#include "segment/mend_strokes.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace {

// Bands of the page in which the pieces are measured: all rows of a short
// page, else four bands of 128 rows spread over it.
constexpr int kBandRows = 128;
constexpr int kBands = 4;

// The 4 x 4 square reaches three pixels: on letters under nine pixels
// tall (8 pt at 150 dpi) that is a third of the letter, and it shuts
// counters and the gaps between letters as readily as broken hairlines.
constexpr int kWiderMinHeight = 9;

using mask = std::vector<unsigned char>;  // 1 = ink, row by row

// Row-wise: out[x] = op over in[x - lo .. x + hi], the outside white.
template <class Op>
void along_rows(const mask& in, mask& out, int w, int h, int lo, int hi, Op op) {
    for (int y = 0; y < h; y++) {
        const unsigned char* r = &in[static_cast<std::size_t>(y) * w];
        unsigned char* o = &out[static_cast<std::size_t>(y) * w];
        std::copy_n(r, w, o);
        for (int d = -lo; d <= hi; d++) {
            if (d == 0) continue;
            // The pixels whose neighbour at d is inside, then those whose
            // neighbour is outside.
            const int from = std::max(0, -d), to = std::min(w, w - d);
            for (int x = from; x < to; x++) o[x] = op(o[x], r[x + d]);
            for (int x = 0; x < from; x++) o[x] = op(o[x], 0);
            for (int x = std::max(to, 0); x < w; x++) o[x] = op(o[x], 0);
        }
    }
}

// Column-wise, likewise.
template <class Op>
void along_columns(const mask& in, mask& out, int w, int h, int lo, int hi, Op op) {
    for (int y = 0; y < h; y++) {
        unsigned char* o = &out[static_cast<std::size_t>(y) * w];
        std::copy_n(&in[static_cast<std::size_t>(y) * w], w, o);
        for (int d = -lo; d <= hi; d++) {
            if (d == 0) continue;
            if (y + d < 0 || y + d >= h) {
                for (int x = 0; x < w; x++) o[x] = op(o[x], 0);
                continue;
            }
            const unsigned char* r = &in[static_cast<std::size_t>(y + d) * w];
            for (int x = 0; x < w; x++) o[x] = op(o[x], r[x]);
        }
    }
}

// The first rows of the bands the pieces are measured in.
std::vector<int> band_starts(int dy) {
    if (dy <= kBands * kBandRows) return {0};
    std::vector<int> starts;
    for (int b = 0; b < kBands; b++) starts.push_back(static_cast<int>(static_cast<long long>(dy - kBandRows) * b / (kBands - 1)));
    return starts;
}

// The components of the bands, as they stand (closing 0) or closed by a
// square of that size (in a copy of each band with the rows around it that
// its closing reads).
std::vector<component_size> band_components(const unsigned char* image, int stride, int dx, int dy, int threshold,
                                             int closing) {
    std::vector<component_size> sizes;
    const int rows = dy <= kBands * kBandRows ? dy : kBandRows;
    for (const int y0 : band_starts(dy)) {
        if (closing == 0) {
            add_dark_components(image, stride, dx, y0, y0 + rows, threshold, sizes);
            continue;
        }
        const int margin = closing - 1;
        const int top = std::max(y0 - margin, 0), bottom = std::min(y0 + rows + margin, dy);
        std::vector<unsigned char> band(image + static_cast<std::ptrdiff_t>(top) * stride,
                                        image + static_cast<std::ptrdiff_t>(bottom) * stride);
        close_dark_rows(band.data(), stride, dx, bottom - top, y0 - top, y0 - top + rows, threshold, closing);
        add_dark_components(band.data(), stride, dx, y0 - top, y0 - top + rows, threshold, sizes);
    }
    return sizes;
}

}  // namespace

bool two_level(const unsigned char* image, int stride, int dx, int dy, int every) {
    for (int y = 0; y < dy; y += every) {
        const unsigned char* row = image + static_cast<std::ptrdiff_t>(y) * stride;
        unsigned grey = 0;
        for (int x = 0; x < dx; x++) grey |= static_cast<unsigned>(static_cast<unsigned char>(row[x] + 1) > 1);
        if (grey) return false;
    }
    return true;
}

void close_dark_rows(unsigned char* image, int stride, int dx, int dy, int y0, int y1, int threshold, int size) {
    y0 = std::max(y0, 0), y1 = std::min(y1, dy);
    if (y0 >= y1 || dx <= 0 || size < 2) return;
    // The square reaches size / 2 pixels one way and (size - 1) / 2 the
    // other; the erosion reaches back the other way round.  The rows within
    // the two reaches of the range decide its closing.
    const int far = size / 2, near = (size - 1) / 2;
    const int margin = far + near;
    const int top = std::max(y0 - margin, 0), bottom = std::min(y1 + margin, dy);
    const int h = bottom - top;
    mask ink(static_cast<std::size_t>(dx) * h), tmp(ink.size()), grown(ink.size());
    for (int y = 0; y < h; y++) {
        const unsigned char* row = image + static_cast<std::ptrdiff_t>(top + y) * stride;
        for (int x = 0; x < dx; x++) ink[static_cast<std::size_t>(y) * dx + x] = row[x] < threshold;
    }
    auto either = [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a | b); };
    auto both = [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a & b); };
    along_rows(ink, tmp, dx, h, far, near, either);
    along_columns(tmp, grown, dx, h, far, near, either);
    // Beyond the rows read around the range the ink is taken as white;
    // that changes only those rows, which are not written.
    along_rows(grown, tmp, dx, h, near, far, both);
    along_columns(tmp, grown, dx, h, near, far, both);
    for (int y = y0; y < y1; y++) {
        unsigned char* row = image + static_cast<std::ptrdiff_t>(y) * stride;
        const unsigned char* closed = &grown[static_cast<std::size_t>(y - top) * dx];
        for (int x = 0; x < dx; x++)
            if (closed[x] && row[x] >= threshold) row[x] = 0;
    }
}

bool closing_mends(const dark_pieces& open, const dark_pieces& closed, int joins_per_run) {
    const int joined = open.components - closed.components;
    if (joined <= 0 || 8 * joined < open.components) return false;
    return joins_per_run * (closed.wide - open.wide) <= joined;
}

int median_height(const std::vector<component_size>& sizes) {
    std::vector<int> heights;
    for (const component_size& c : sizes)
        if (c.height >= 3) heights.push_back(c.height);
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    return heights[heights.size() / 2];
}

bool strokes_apart(const std::vector<component_size>& sizes, int num, int den) {
    // Bars (of a barcode, or rules) stand as close as strokes, and the
    // closing would run them into a block.
    for (const component_size& c : sizes)
        if (c.height >= 32 && c.height >= 16 * c.width) return false;
    const int median = median_height(sizes);
    if (median == 0) return false;
    std::vector<int> widths;
    for (const component_size& c : sizes)
        if (2 * c.height > median) widths.push_back(c.width);
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return den * widths[widths.size() / 2] <= num * median;
}

int long_runs(const std::vector<component_size>& sizes) {
    const int median = median_height(sizes);
    int n = 0;
    for (const component_size& c : sizes) n += median > 0 && c.width > 3 * median && 2 * c.height > median;
    return n;
}

bool mend_broken_strokes(pix* page, int threshold, int verbose) {
    const int dx = page->width, dy = page->height, stride = page->width;
    // Every eighth row tells a grey page: its letters' edges are grey.
    if (dx < 3 || dy < 3 || !two_level(page->pixels, stride, dx, dy, 8)) return false;
    // A page of whole letters (the common case) is told from one band in
    // the middle of a large page before all bands are labelled; one band's
    // median is less sure, and only letters wider than four fifths of
    // their height stop the pass there.
    if (dy > 2 * kBands * kBandRows) {
        std::vector<component_size> middle;
        add_dark_components(page->pixels, stride, dx, (dy - kBandRows) / 2, (dy + kBandRows) / 2, threshold, middle);
        if (!strokes_apart(middle, 4, 5)) return false;
    }
    const std::vector<component_size> sizes = band_components(page->pixels, stride, dx, dy, threshold, 0);
    if (!strokes_apart(sizes)) return false;
    const std::vector<component_size> closed_sizes = band_components(page->pixels, stride, dx, dy, threshold, 3);
    const dark_pieces open = count_dark_pieces(sizes), closed = count_dark_pieces(closed_sizes);
    if (!closing_mends(open, closed) || long_runs(closed_sizes) > long_runs(sizes)) return false;
    if (verbose & 1)
        std::fprintf(stderr, "# mend strokes: closed, %d -> %d components\n", open.components, closed.components);
    // A face whose hairlines fell further apart is still strokes once
    // closed, and the larger square joins them.  A page whose closing made
    // whole letters is no longer strokes apart and keeps the 3 x 3 step,
    // as the larger square would only run its letters together.  Letters
    // that stand close touch more often at this reach, so a few more may
    // run together for each join than in the first step; a whole line
    // run together makes long runs and wide pieces enough to fail both.
    int size = 3;
    if (strokes_apart(closed_sizes) && median_height(sizes) >= kWiderMinHeight) {
        const std::vector<component_size> wider_sizes = band_components(page->pixels, stride, dx, dy, threshold, 4);
        const dark_pieces wider = count_dark_pieces(wider_sizes);
        const int joined = closed.components - wider.components;
        if (closing_mends(closed, wider, 3) && 32 * (long_runs(wider_sizes) - long_runs(closed_sizes)) <= joined) {
            size = 4;
            if (verbose & 1)
                std::fprintf(stderr, "# mend strokes: closed wider, %d -> %d components\n", closed.components,
                             wider.components);
        }
    }
    close_dark_rows(page->pixels, stride, dx, dy, 0, dy, threshold, size);
    return true;
}
