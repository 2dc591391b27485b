// Grey bands.  The background of the page is estimated in cells of 8 x 8
// pixels: the lightest pixel of each cell (strokes of text are thinner
// than a cell), then a grey closing over 17 x 17 cells (136 pixels, about
// four text heights at 300 dpi), which fills in text and keeps areas wider
// than that.  The paper's background is the 90th percentile over the
// cells (bands may cover most of a page).  A band is a connected area of
// at least 64 cells whose background lies 40 or more below the paper's,
// not darker than 60 (dark panels are turned over later, after the
// threshold), and flat: the middle 80 % of its cells' backgrounds lie
// within 40 of each other (a photo's do not; the cells along its edge take
// in some paper).  Its pixels are scaled by the paper's background over
// the cell's, so that the band becomes as light as the paper and the text
// on it stays dark.  A page whose background is even has no band and is
// left exactly as it was.
#include "segment/grey_bands.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCell = 8;
constexpr int kRadius = 8;     // cells each way of the closing
constexpr int kDiffer = 40;    // below the page's background
constexpr int kDarkest = 60;   // darker backgrounds are panels
constexpr int kMinCells = 64;
constexpr int kFlat = 40;

// Running maximum (or minimum) over 2 r + 1 values along rows or columns,
// by van Herk's two sweeps over blocks of that length.
template <bool take_max>
void filter(std::vector<int>& v, int cw, int ch, bool rows) {
    const int n = rows ? cw : ch, lines = rows ? ch : cw, len = 2 * kRadius + 1;
    auto pick = [](int a, int b) { return take_max ? std::max(a, b) : std::min(a, b); };
    std::vector<int> line(n), fwd(n), bwd(n);
    const std::size_t step = rows ? 1 : static_cast<std::size_t>(cw);
    for (int l = 0; l < lines; l++) {
        int* first = rows ? &v[static_cast<std::size_t>(l) * cw] : &v[static_cast<std::size_t>(l)];
        for (int i = 0; i < n; i++) line[i] = first[i * step];
        // Within each block: the running pick from its start (fwd) and
        // towards its end (bwd).
        for (int start = 0; start < n; start += len) {
            const int end = std::min(start + len, n) - 1;
            fwd[start] = line[start];
            for (int i = start + 1; i <= end; i++) fwd[i] = pick(fwd[i - 1], line[i]);
            bwd[end] = line[end];
            for (int i = end - 1; i >= start; i--) bwd[i] = pick(bwd[i + 1], line[i]);
        }
        // Away from the ends the window is one block long: it is the end
        // of one block and the start of the next, or one whole block, whose
        // pick both halves hold.
        for (int i = kRadius; i < n - kRadius; i++) first[i * step] = pick(bwd[i - kRadius], fwd[i + kRadius]);
        for (int i = 0; i < n; i++) {
            if (i == kRadius && n - kRadius > kRadius) i = n - kRadius;
            const int a = std::max(0, i - kRadius), b = std::min(n - 1, i + kRadius);
            // The window a..b spans at most two blocks: the end of one (bwd
            // from a) and the start of the next (fwd up to b).
            int m;
            if (a / len == b / len) {
                m = line[a];
                for (int k = a + 1; k <= b; k++) m = pick(m, line[k]);
            } else {
                m = pick(bwd[a], fwd[b]);
            }
            first[i * step] = m;
        }
    }
}

}  // namespace

namespace {

// The lightest pixel of each cell, before the closing.
std::vector<int> lightest_in_cells(const pix* p) {
    const int W = p->width, H = p->height;
    const int cw = (W + kCell - 1) / kCell, ch = (H + kCell - 1) / kCell;
    if (cw < 2 * kRadius || ch < 2 * kRadius) return {};
    std::vector<int> bg(static_cast<std::size_t>(cw) * ch, 0);
    // Every second row: the paper shows between strokes in either.  The
    // rows of a band of cells are taken column by column first, in a loop
    // that vectorises, and each cell's lightest pixel is then the
    // lightest of its columns.
    std::vector<unsigned char> column(static_cast<std::size_t>(W));
    for (int cy = 0; cy < ch; cy++) {
        const int y0 = cy * kCell, y1 = std::min(H, y0 + kCell);
        std::fill(column.begin(), column.end(), 0);
        for (int y = y0; y < y1; y += 2) {
            const unsigned char* row = p->pixels + static_cast<long>(y) * W;
            unsigned char* col = column.data();  // a local pointer: the stores cannot move it
            for (int x = 0; x < W; x++) col[x] = std::max(col[x], row[x]);
        }
        // Each column then takes the lightest of itself and the next one,
        // two and four on (as far as the row goes), in loops that
        // vectorise: the first column of a cell holds the cell's lightest.
        unsigned char* col = column.data();
        for (int step = 1; step < kCell; step *= 2)
            for (int x = 0; x + step < W; x++) col[x] = std::max(col[x], col[x + step]);
        int* cells = &bg[static_cast<std::size_t>(cy) * cw];
        for (int cx = 0; cx < cw; cx++) cells[cx] = col[cx * kCell];
    }
    return bg;
}

void close_cells(std::vector<int>& bg, int cw, int ch) {
    for (bool rows : {true, false}) filter<true>(bg, cw, ch, rows);
    for (bool rows : {true, false}) filter<false>(bg, cw, ch, rows);
}

// Whether the closing of these cells can leave any cell kDiffer below
// the paper's background.  The closing takes no cell above the lightest
// one, so neither is the paper's background; and a cell the closing
// leaves at some level lies in a window (17 x 17 cells, at least 9 x 9
// where it is cut off by a corner of the page) whose cells are all at or
// below that level already.  With fewer such cells than the smallest
// window no band can be found, and the closing is not needed.
bool band_possible(const std::vector<int>& cells) {
    const int lightest = *std::max_element(cells.begin(), cells.end());
    const auto dark = std::count_if(cells.begin(), cells.end(), [&](int v) { return v + kDiffer <= lightest; });
    return dark >= (kRadius + 1) * (kRadius + 1);
}

}  // namespace

std::vector<int> background_cells(const pix* p) {
    std::vector<int> bg = lightest_in_cells(p);
    if (bg.empty()) return bg;
    close_cells(bg, (p->width + kCell - 1) / kCell, (p->height + kCell - 1) / kCell);
    return bg;
}

int even_grey_bands(pix* p, int verbose) {
    const int W = p->width, H = p->height;
    const int cw = (W + kCell - 1) / kCell, ch = (H + kCell - 1) / kCell;
    std::vector<int> bg = lightest_in_cells(p);
    if (bg.empty() || !band_possible(bg)) return 0;
    close_cells(bg, cw, ch);
    std::vector<int> sorted(bg);
    const std::size_t paper = sorted.size() * 9 / 10;
    std::nth_element(sorted.begin(), sorted.begin() + paper, sorted.end());
    const int page_bg = sorted[paper];

    std::vector<char> seen(bg.size(), 0);
    std::vector<int> band, stack;
    int evened = 0;
    auto differs = [&](std::size_t i) { return bg[i] + kDiffer <= page_bg && bg[i] >= kDarkest; };
    for (std::size_t start = 0; start < bg.size(); start++) {
        if (seen[start] || !differs(start)) continue;
        band.clear();
        stack.assign(1, static_cast<int>(start));
        seen[start] = 1;
        int lo = 255, hi = 0;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            band.push_back(i);
            lo = std::min(lo, bg[i]), hi = std::max(hi, bg[i]);
            const int cx = i % cw, cy = i / cw;
            const int nb[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
            for (const auto& q : nb) {
                if (q[0] < 0 || q[0] >= cw || q[1] < 0 || q[1] >= ch) continue;
                const std::size_t k = static_cast<std::size_t>(q[1]) * cw + q[0];
                if (!seen[k] && differs(k)) seen[k] = 1, stack.push_back(static_cast<int>(k));
            }
        }
        if (static_cast<int>(band.size()) < kMinCells) continue;
        // Flat inside: the cells along its edge take in some of the paper.
        std::vector<int> levels;
        for (int i : band) levels.push_back(bg[i]);
        std::sort(levels.begin(), levels.end());
        if (levels[levels.size() * 9 / 10] - levels[levels.size() / 10] > kFlat) continue;
        for (int i : band) {
            const int cx = i % cw, cy = i / cw;
            for (int y = cy * kCell; y < std::min(H, (cy + 1) * kCell); y++)
                for (int x = cx * kCell; x < std::min(W, (cx + 1) * kCell); x++) {
                    unsigned char& v = p->pixels[x + static_cast<long>(y) * W];
                    v = static_cast<unsigned char>(std::min(255, v * page_bg / std::max(1, bg[i])));
                }
        }
        evened++;
        if (verbose)
            std::fprintf(stderr, "# grey band of %d cells, background %d..%d on a page of %d, evened\n",
                         static_cast<int>(band.size()), lo, hi, page_bg);
    }
    return evened;
}
