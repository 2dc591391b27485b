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

using mask = std::vector<unsigned char>;  // 1 = ink, row by row

// Row-wise: out[x] = op(in[x-1], in[x], in[x+1]), the outside white.
template <class Op>
void along_rows(const mask& in, mask& out, int w, int h, Op op) {
    for (int y = 0; y < h; y++) {
        const unsigned char* r = &in[static_cast<std::size_t>(y) * w];
        unsigned char* o = &out[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < w; x++) o[x] = op(op(x > 0 ? r[x - 1] : 0, r[x]), x + 1 < w ? r[x + 1] : 0);
    }
}

// Column-wise, likewise.
template <class Op>
void along_columns(const mask& in, mask& out, int w, int h, Op op) {
    for (int y = 0; y < h; y++) {
        const unsigned char* up = y > 0 ? &in[static_cast<std::size_t>(y - 1) * w] : nullptr;
        const unsigned char* r = &in[static_cast<std::size_t>(y) * w];
        const unsigned char* down = y + 1 < h ? &in[static_cast<std::size_t>(y + 1) * w] : nullptr;
        unsigned char* o = &out[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < w; x++) o[x] = op(op(up ? up[x] : 0, r[x]), down ? down[x] : 0);
    }
}

// The first rows of the bands the pieces are measured in.
std::vector<int> band_starts(int dy) {
    if (dy <= kBands * kBandRows) return {0};
    std::vector<int> starts;
    for (int b = 0; b < kBands; b++) starts.push_back(static_cast<int>(static_cast<long long>(dy - kBandRows) * b / (kBands - 1)));
    return starts;
}

// The components of the bands, as they stand or closed (in a copy of each
// band with the two rows around it that its closing reads).
std::vector<component_size> band_components(const unsigned char* image, int stride, int dx, int dy, int threshold,
                                             bool closed) {
    std::vector<component_size> sizes;
    const int rows = dy <= kBands * kBandRows ? dy : kBandRows;
    for (const int y0 : band_starts(dy)) {
        if (!closed) {
            add_dark_components(image, stride, dx, y0, y0 + rows, threshold, sizes);
            continue;
        }
        const int top = std::max(y0 - 2, 0), bottom = std::min(y0 + rows + 2, dy);
        std::vector<unsigned char> band(image + static_cast<std::ptrdiff_t>(top) * stride,
                                        image + static_cast<std::ptrdiff_t>(bottom) * stride);
        close_dark_rows(band.data(), stride, dx, bottom - top, y0 - top, y0 - top + rows, threshold);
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

void close_dark_rows(unsigned char* image, int stride, int dx, int dy, int y0, int y1, int threshold) {
    y0 = std::max(y0, 0), y1 = std::min(y1, dy);
    if (y0 >= y1 || dx <= 0) return;
    // The rows y0 - 2 .. y1 + 1 decide the closing of rows y0 .. y1-1: the
    // dilation reaches a row out, the erosion another.
    const int top = std::max(y0 - 2, 0), bottom = std::min(y1 + 2, dy);
    const int h = bottom - top;
    mask ink(static_cast<std::size_t>(dx) * h), tmp(ink.size()), grown(ink.size());
    for (int y = 0; y < h; y++) {
        const unsigned char* row = image + static_cast<std::ptrdiff_t>(top + y) * stride;
        for (int x = 0; x < dx; x++) ink[static_cast<std::size_t>(y) * dx + x] = row[x] < threshold;
    }
    auto either = [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a | b); };
    auto both = [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a & b); };
    along_rows(ink, tmp, dx, h, either);
    along_columns(tmp, grown, dx, h, either);
    // Beyond the two rows read around the range the ink is taken as
    // white; that changes only those rows, which are not written.
    along_rows(grown, tmp, dx, h, both);
    along_columns(tmp, grown, dx, h, both);
    for (int y = y0; y < y1; y++) {
        unsigned char* row = image + static_cast<std::ptrdiff_t>(y) * stride;
        const unsigned char* closed = &grown[static_cast<std::size_t>(y - top) * dx];
        for (int x = 0; x < dx; x++)
            if (closed[x] && row[x] >= threshold) row[x] = 0;
    }
}

bool closing_mends(const dark_pieces& open, const dark_pieces& closed) {
    const int joined = open.components - closed.components;
    if (joined <= 0 || 8 * joined < open.components) return false;
    return 8 * (closed.wide - open.wide) <= joined;
}

bool strokes_apart(const std::vector<component_size>& sizes, int num, int den) {
    // Bars (of a barcode, or rules) stand as close as strokes, and the
    // closing would run them into a block.
    for (const component_size& c : sizes)
        if (c.height >= 32 && c.height >= 16 * c.width) return false;
    std::vector<int> heights, widths;
    for (const component_size& c : sizes)
        if (c.height >= 3) heights.push_back(c.height);
    if (heights.empty()) return false;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const int median = heights[heights.size() / 2];
    for (const component_size& c : sizes)
        if (2 * c.height > median) widths.push_back(c.width);
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return den * widths[widths.size() / 2] <= num * median;
}

int long_runs(const std::vector<component_size>& sizes) {
    std::vector<int> heights;
    for (const component_size& c : sizes)
        if (c.height >= 3) heights.push_back(c.height);
    if (heights.empty()) return 0;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const int median = heights[heights.size() / 2];
    int n = 0;
    for (const component_size& c : sizes) n += c.width > 3 * median && 2 * c.height > median;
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
    const std::vector<component_size> sizes = band_components(page->pixels, stride, dx, dy, threshold, false);
    if (!strokes_apart(sizes)) return false;
    const std::vector<component_size> closed_sizes = band_components(page->pixels, stride, dx, dy, threshold, true);
    const dark_pieces open = count_dark_pieces(sizes), closed = count_dark_pieces(closed_sizes);
    if (!closing_mends(open, closed) || long_runs(closed_sizes) > long_runs(sizes)) return false;
    if (verbose & 1)
        std::fprintf(stderr, "# mend strokes: closed, %d -> %d components\n", open.components, closed.components);
    close_dark_rows(page->pixels, stride, dx, dy, 0, dy, threshold);
    return true;
}
