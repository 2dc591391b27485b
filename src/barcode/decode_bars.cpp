// Measuring a barcode: the element widths along rows of the group's box,
// the choice of the decoder by the number of bars, and the vote of the
// rows.  A code is printed only when it is a read (its check and its
// structure hold, it has its quiet zones) on several rows, and the rows that
// give a read agree on it; anything less is an unknown barcode.  A wrong
// number is worse than none.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "barcode/barcode.h"
#include "barcode/decoders.h"
#include "rules/probes.h"

namespace {

constexpr int black = 1, white = 0;
constexpr int left = 4, right = 3;
// Widths measured from grey values are kept to this fraction of a pixel.
constexpr int fine_scale = 16;
// Quiet zones: white of this many modules before the first and after the
// last bar (the standards ask for 7 to 11; any element inside a symbol is
// at most 4).
constexpr double quiet_modules = 5;

bool has_type(const std::string& r, const char* type) {
    return r.find(std::string("type=\"") + type + "\"") != std::string::npos;
}

std::string attribute(const std::string& r, const char* name) {
    const std::string key = std::string(" ") + name + "=\"";
    const auto p = r.find(key);
    if (p == std::string::npos) return {};
    const auto q = r.find('"', p + key.size());
    return r.substr(p + key.size(), q - p - key.size());
}

void trace_row(const bar_row& row, int width, int verbose) {
    if (verbose) std::fprintf(stderr, "\n# ... detect bars=%3d w=%4d", row.bars, width);
}

// Modules from the first bar's left edge to the last bar's right edge.
double symbol_modules(const std::string& r, int n) {
    if (has_type(r, "128")) return (11.0 * n - 5) / 3;
    if (has_type(r, "UPC")) return n == 30 ? 95 : 67;
    if (has_type(r, "UPC_addon")) return n == 7 ? 20 : 47;
    return 16.0 * (n / 5) - 1;  // Code 39
}

// White of quiet_modules modules (less a pixel of edge rounding) on both
// sides of the row's bars: without it the bars read may be a part of a
// longer row of bars.
bool quiet_zones(pix* p, const bar_row& row, int y, int threshold, const std::string& r) {
    long long total = 0;
    for (int w : row.widths) total += w;
    const double px = static_cast<double>(total) / row.scale;
    const double need = quiet_modules * px / symbol_modules(r, row.bars) - 1;
    const int limit = static_cast<int>(need) + 2;
    const int end = row.x + static_cast<int>(std::ceil(px));
    // The page edge counts as white: a scan may cut the quiet zone off.
    // Measured from grey values, a blurred edge can lie a pixel or two
    // before the pixels turn white.
    const auto white_run = [&](int x, int direction) {
        const int dx = direction == left ? -1 : 1;
        int fringe = 0;
        while (fringe < 2 && read_pixel(p, x + dx * fringe, y) < threshold) ++fringe;
        return fringe + run_length(p, x + dx * fringe, y, limit, threshold, white, direction);
    };
    const int before = white_run(row.x - 1, left);
    const int after = white_run(end, right);
    return (before >= need || row.x - before <= 0) && (after >= need || end + after >= p->width);
}

// Element widths from the edges of a row, in sixteenths of a pixel; the
// first edge goes from paper to ink.
bar_row row_of_edges(const std::vector<double>& edges) {
    bar_row row;
    row.scale = fine_scale;
    if (edges.size() < 2) return row;
    row.bars = static_cast<int>(edges.size() / 2);
    row.x = static_cast<int>(std::floor(edges.front()));
    row.widths.assign(2 * static_cast<std::size_t>(row.bars), 0);
    for (std::size_t i = 0; i + 1 < row.widths.size(); ++i) {
        const double w = (edges[i + 1] - edges[i]) * fine_scale;
        row.widths[i] = w > 0 ? static_cast<int>(w + 0.5) : 0;
    }
    return row;
}

// Where the grey values between pixel i and i + 1 (centres half a pixel
// in) cross the level.
double crossing(const std::vector<double>& v, int i, double level) {
    return i + 0.5 + (v[i] - level) / (v[i] - v[i + 1]);
}

// The widths of row y measured from its grey values, so that a module not
// much wider than a pixel keeps the fraction of a pixel that thresholding
// rounds away.  Two ways: an edge lies where the grey values cross the
// level halfway between the row's ink and paper, interpolated between the
// two pixels around the crossing (by_neighbours false); or where they
// cross the level halfway between the extremes on either side of the edge
// (by_neighbours true), so that a narrow space or bar that blur has left
// grey still counts where one level for the whole row would merge it with
// its neighbours.  Extremes are found with a hysteresis of a quarter of the
// row's contrast, so noise makes no bars.  No bars when the row has no
// contrast.
bar_row grey_row(pix* p, int x0, int x1, int y, bool by_neighbours) {
    const int a = std::max(0, x0 - 10), b = std::min(p->width - 1, x1 + 10);
    if (b - a < 8) return bar_row{};
    std::vector<double> v;
    for (int x = a; x <= b; ++x) v.push_back(read_pixel(p, x, y));
    const auto [lo_it, hi_it] = std::minmax_element(v.begin(), v.end());
    const double contrast = *hi_it - *lo_it;
    if (contrast < 48) return bar_row{};
    const int last = static_cast<int>(v.size()) - 1;
    std::vector<double> edges;
    if (!by_neighbours) {
        const double level = (*lo_it + *hi_it) / 2;
        for (int i = 0; i < last; ++i) {
            const bool falling = v[i] >= level && v[i + 1] < level, rising = v[i] < level && v[i + 1] >= level;
            if ((falling && edges.size() % 2 == 0) || (rising && edges.size() % 2 == 1))
                edges.push_back(a + crossing(v, i, level));
        }
        if (edges.size() % 2 == 1) edges.pop_back();  // a bar cut off at the end
        return row_of_edges(edges);
    }
    const double hysteresis = contrast / 4;
    // Alternating maxima (paper) and minima (ink), from paper.
    std::vector<int> ext;
    bool high = true;
    int at = 0;
    for (int i = 1; i <= last; ++i) {
        if (high) {
            if (v[i] > v[at]) at = i;
            else if (v[i] < v[at] - hysteresis) ext.push_back(at), at = i, high = false;
        } else {
            if (v[i] < v[at]) at = i;
            else if (v[i] > v[at] + hysteresis) ext.push_back(at), at = i, high = true;
        }
    }
    if (high) ext.push_back(at);  // the paper after the last bar
    // ext: max, min, max, ..., max; a trailing min is a bar cut off.
    if (ext.size() % 2 == 0) ext.pop_back();
    for (std::size_t k = 0; k + 1 < ext.size(); ++k) {
        const int i0 = ext[k], i1 = ext[k + 1];
        const double level = (v[i0] + v[i1]) / 2;
        double pos = i1;
        for (int i = i0; i < i1; ++i)
            if ((v[i] - level) * (v[i + 1] - level) <= 0 && v[i] != v[i + 1]) {
                pos = crossing(v, i, level);
                break;
            }
        edges.push_back(a + pos);
    }
    return row_of_edges(edges);
}

// Whether the box's pixels have more than two grey levels along its middle
// row: only then can grey values place an edge inside a pixel.
bool grey_page(pix* p, int x0, int x1, int y) {
    int first = -1;
    for (int x = x0; x <= x1; ++x) {
        const int g = read_pixel(p, x, y);
        if (first < 0) first = g;
        if (g != first && g != 0 && g != 248 && g != 255) return true;
    }
    return false;
}

struct vote {
    std::string key;     // type and code
    std::string result;  // the first element read with them
    int rows = 0;
};

}  // namespace

bool barcode_read(const std::string& r) {
    if (has_type(r, "128") || has_type(r, "UPC")) return attribute(r, "crc") == "0";
    if (has_type(r, "39")) {
        // '?' is no character, and '*' is the start and stop only.
        const std::string code = attribute(r, "code");
        return code.size() >= 2 && code.find('?') == std::string::npos &&
               code.find('*', 1) == code.size() - 1;
    }
    return has_type(r, "UPC_addon");
}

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
    const int half = (b->y1 - b->y0) / 2;
    const bool grey = grey_page(p, b->x0, b->x1, middle);

    // Rows from the middle outwards, alternately above and below, out to
    // three eighths of the height: a speck, a gap in a bar or blurred bars
    // spoil a row or two, not all of them.  Each row is measured on the
    // thresholded pixels and, on a grey page, from its grey values.
    const int step = std::max(1, half / 12);
    // The middle row is traced with any verbosity, the others with bit 8.
    std::vector<vote> votes;
    int reads = 0, fine_reads = 0;
    const auto consider = [&](const bar_row& row, int y, const char* how) {
        const bool traced = (verbose && y == middle && row.scale == 1) || (verbose & 8);
        if (traced && (y != middle || row.scale != 1)) std::fprintf(stderr, "\n# ... row %d%s", y, how);
        if (traced) trace_row(row, width, verbose);
        const std::optional<std::string> r = decode_widths(row, width);
        if (!r) return;
        if (!barcode_read(*r) || !quiet_zones(p, row, y, threshold, *r)) {
            if (traced) std::fprintf(stderr, "\n# ... not valid: %s", r->c_str());
            return;
        }
        ++reads;
        if (row.scale != 1) ++fine_reads;
        const std::string key = attribute(*r, "type") + ":" + attribute(*r, "code");
        auto v = std::find_if(votes.begin(), votes.end(), [&](const vote& e) { return e.key == key; });
        if (v == votes.end()) v = votes.insert(votes.end(), vote{key, *r, 0});
        ++v->rows;
    };
    for (int k = 0; k * step <= half * 3 / 4; ++k) {
        for (int sign : {-1, 1}) {
            if (k == 0 && sign > 0) continue;
            const int y = middle + sign * k * step;
            consider(measure_bar_row(p, b->x0, b->x1, y, threshold), y, "");
            if (!grey) continue;
            consider(grey_row(p, b->x0, b->x1, y, false), y, " from its grey values");
            consider(grey_row(p, b->x0, b->x1, y, true), y, " from its grey values, edge by edge");
        }
    }
    if (votes.empty()) return std::nullopt;
    const auto best = std::max_element(votes.begin(), votes.end(),
                                       [](const vote& x, const vote& y) { return x.rows < y.rows; });
    // Two reads at least, and twice as many as all the reads that differ.
    const int others = reads - best->rows;
    if (best->rows < 2 || best->rows < 2 * others) {
        if (verbose)
            std::fprintf(stderr, "\n# ... rows disagree: %d of %d reads give %s", best->rows, reads, best->key.c_str());
        return std::nullopt;
    }
    if (verbose & 8)
        std::fprintf(stderr, "\n# ... rows agree: %d of %d reads give %s, %d read to a sixteenth of a pixel", best->rows,
                     reads, best->key.c_str(), fine_reads);
    return best->result;
}
