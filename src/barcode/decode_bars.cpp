// Measuring a barcode: the element widths along a row of the group's box,
// the choice of the decoder by the number of bars, and the rows read when
// the middle one gives no valid result.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "barcode/barcode.h"
#include "barcode/decoders.h"
#include "rules/probes.h"

namespace {

constexpr int black = 1, white = 0;
constexpr int left = 4, right = 3;

// A read is valid when its check passes; the add-ons have no check, and a
// Code 39 symbol need not carry its check character, but none of its
// characters may be unreadable ('?', which is no Code 39 character).
bool valid_read(const std::string& r) {
    if (r.find("type=\"128\"") != std::string::npos || r.find("type=\"UPC\"") != std::string::npos)
        return r.find(" crc=\"0\"") != std::string::npos;
    if (r.find("type=\"39\"") != std::string::npos) {
        const auto code = r.find(" code=\"");
        return code != std::string::npos && r.find('?', code) > r.find('"', code + 7);
    }
    return true;
}

void trace_row(const bar_row& row, int width, int verbose) {
    if (verbose) std::fprintf(stderr, "\n# ... detect bars=%3d w=%4d", row.bars, width);
}

// The widths of a measured row to a sixteenth of a pixel.  A grey pixel
// at an edge is read as the share of it that the ink covers (0 at the
// paper's grey, 1 at the ink's, both taken from the row), and the edge is
// moved by the shares of the two pixels beside it: on a grey page this
// recovers the fraction of a pixel that thresholding rounds away, which
// decides between one and two modules when a module is not much wider than
// a pixel or two; on a black and white page the edges stay where they are.
bar_row subpixel_row(pix* p, const bar_row& row, int y) {
    constexpr int scale = 16;
    bar_row fine = row;
    if (row.widths.size() < 2) return fine;
    int x_end = row.x;
    for (int w : row.widths) x_end += w;
    int ink = 255, paper = 0;
    for (int x = row.x - 1; x <= x_end; ++x) {
        ink = std::min(ink, read_pixel(p, x, y));
        paper = std::max(paper, read_pixel(p, x, y));
    }
    if (paper - ink < 32) return fine;
    const auto cover = [&](int x) {
        return std::clamp(static_cast<double>(paper - read_pixel(p, x, y)) / (paper - ink), 0.0, 1.0);
    };
    // Element i starts at the boundary between the columns x - 1 and x; an
    // even one is a bar, so its start is an edge from paper to ink.
    std::vector<double> edges;
    int x = row.x;
    for (std::size_t i = 0; i < row.widths.size(); x += row.widths[i], ++i) {
        const bool to_ink = i % 2 == 0;
        edges.push_back(to_ink ? x - cover(x - 1) + (1 - cover(x)) : x - (1 - cover(x - 1)) + cover(x));
    }
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const double w = (edges[i + 1] - edges[i]) * scale;
        fine.widths[i] = w > 0 ? static_cast<int>(w + 0.5) : 0;
    }
    return fine;
}

}  // namespace

bar_row measure_bar_row(pix* p, int x0, int x1, int y, int threshold) {
    bar_row row;
    const int width = x1 + 1 - x0;
    row.bars = line_crossings(x0, x1, y, y, p, threshold);
    if (row.bars <= 0 || width <= 0) return row;
    row.widths.assign(2 * static_cast<std::size_t>(row.bars), 0);
    // Back over a bar that reaches left of the box on this row, then over
    // the white before the first bar; never off the page.
    int x = x0 - run_length(p, x0, y, 8, threshold, black, left);
    if (x < 0) x = 0;
    x += run_length(p, x, y, width, threshold, white, right);
    row.x = x;
    for (std::size_t i = 0; i < row.widths.size(); ++i) {
        const int len = run_length(p, x, y, x1 + 1 - x, threshold, i % 2 == 0 ? black : white, right);
        row.widths[i] = len;
        x += len;
    }
    row.widths.back() = 0;
    return row;
}

std::optional<std::string> decode_widths(const bar_row& row, int width) {
    const int n = row.bars;
    const bar_widths w(row.widths);
    std::optional<std::string> r;
    if ((n - 1) % 3 == 0 && n > 9 && width > (11 * n - 11) / 3 + 1) r = decode_code128(w, n);
    if (!r && n % 2 == 0 && n > 7 && width > (7 * n - 42) / 2 + 10 && (n & 4)) r = decode_ean(w, n);
    if (!r && (n == 7 || n == 16)) r = decode_ean_addon(w, n);
    if (!r && n % 5 == 0 && n > 14) r = decode_code39(w, n);
    return r;
}

std::optional<std::string> decode_bars(const box* b, int threshold, int verbose) {
    pix* p = b->image;
    if (!p) return std::nullopt;
    const int width = b->x1 + 1 - b->x0;
    const int middle = (b->y0 + b->y1) / 2;
    const bar_row row = measure_bar_row(p, b->x0, b->x1, middle, threshold);
    trace_row(row, width, verbose);
    std::optional<std::string> first = decode_widths(row, width);
    if (first && valid_read(*first)) return first;
    if (first && verbose) std::fprintf(stderr, "\n# ... not valid: %s", first->c_str());

    // A speck, a gap in a bar or a blurred pair of bars on the middle row
    // spoils that row only: read rows above and below it, alternately, out
    // to three eighths of the height, and take the first valid read.
    const int half = (b->y1 - b->y0) / 2;
    const int step = half / 8 > 1 ? half / 8 : 1;
    for (int k = 1; k * step <= half * 3 / 4; ++k) {
        for (int sign : {-1, 1}) {
            const int y = middle + sign * k * step;
            const bar_row other = measure_bar_row(p, b->x0, b->x1, y, threshold);
            if (verbose) std::fprintf(stderr, "\n# ... row %d", y);
            trace_row(other, width, verbose);
            std::optional<std::string> r = decode_widths(other, width);
            if (r && valid_read(*r)) return r;
            if (r && verbose) std::fprintf(stderr, "\n# ... not valid: %s", r->c_str());
        }
    }

    // Last, the same rows measured to a fraction of a pixel; only a read
    // with a check that passes (Code 128, EAN/UPC) is taken from them.
    for (int k = 0; k * step <= half * 3 / 4; ++k) {
        for (int sign : {1, -1}) {
            if (k == 0 && sign < 0) continue;
            const int y = middle + sign * k * step;
            const bar_row fine = subpixel_row(p, measure_bar_row(p, b->x0, b->x1, y, threshold), y);
            std::optional<std::string> r = decode_widths(fine, width);
            const bool checked = r && (r->find("type=\"128\"") != std::string::npos ||
                                       r->find("type=\"UPC\"") != std::string::npos);
            if (checked && valid_read(*r)) {
                if (verbose) std::fprintf(stderr, "\n# ... row %d read to a sixteenth of a pixel", y);
                return r;
            }
        }
    }
    return first;
}
