// Dark panels.  The page is looked at in cells of 8 x 8 pixels.  Cells at
// least half dark that touch each other form a candidate; its rectangle,
// trimmed to rows and columns that are at least half dark, is a panel when
//   - it is at least 24 pixels high and 64 wide, and at least 60 % dark;
//   - the page around it is light: it is no larger than half the page in
//     both directions (a page that is dark as a whole is turned over by the
//     threshold already);
//   - it is solid: at least a quarter of its rows are dark but for 3 % (the
//     margins and the gaps between lines of text; a halftone photo has
//     light dots in nearly every row);
//   - it holds text: at least one row is 5 % light or more.
// A large black letter has no light rows across its rectangle, so it stays.
#include "segment/dark_panels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCell = 8;
static_assert(kCell == 8, "a cell's columns are summed as the bytes of one word");
constexpr int kMinHeight = 24, kMinWidth = 64;  // pixels

}  // namespace

std::vector<int> dark_cell_counts(const pix* p, int threshold) {
    const int W = p->width, H = p->height;
    const int cw = (W + kCell - 1) / kCell, ch = (H + kCell - 1) / kCell;
    std::vector<int> count(static_cast<std::size_t>(cw) * ch, 0);
    // Every second row is enough to tell a cell half dark.  The dark
    // pixels of a band of cells are counted column by column first, in a
    // loop that vectorises, and then summed over each cell's columns.
    std::vector<unsigned char> column(static_cast<std::size_t>(W));
    // (b & 0xF8) < threshold when b is below the threshold rounded up to
    // a multiple of eight; from 249 on every byte is dark.
    const int least_light = std::clamp((threshold + 7) & ~7, 0, 256);
    for (int cy = 0; cy < ch; cy++) {
        const int y0 = cy * kCell, y1 = std::min(H, y0 + kCell);
        // The band's first row sets the counts (0 or 1), the others add to them.
        unsigned char* col = column.data();  // a local pointer: the stores cannot move it
        for (int y = y0; y < y1; y += 2) {
            const unsigned char* row = p->pixels + static_cast<long>(y) * W;
            const unsigned char keep = y == y0 ? 0 : 0xFF;  // of what the column holds
            if (least_light > 255) {
                for (int x = 0; x < W; x++) col[x] = static_cast<unsigned char>((col[x] & keep) + 1);
                continue;
            }
            const auto l = static_cast<unsigned char>(least_light);
            for (int x = 0; x < W; x++) col[x] = static_cast<unsigned char>((col[x] & keep) + (row[x] < l));
        }
        int* cells = &count[static_cast<std::size_t>(cy) * cw];
        // A cell's eight column counts (at most four each) as one word:
        // multiplied by a one in every byte, its top byte sums them all.
        const int whole = W / kCell;
        for (int cx = 0; cx < whole; cx++) {
            std::uint64_t w;
            std::memcpy(&w, col + cx * kCell, sizeof w);
            cells[cx] = static_cast<int>((w * 0x0101010101010101ull) >> 56);
        }
        for (int cx = whole; cx < cw; cx++) {
            int n = 0;
            for (int x = cx * kCell; x < W; x++) n += col[x];
            cells[cx] = n;
        }
    }
    return count;
}

std::vector<panel_rect> find_dark_panels(pix* p, int threshold) {
    std::vector<panel_rect> panels;
    const int W = p->width, H = p->height;
    const int cw = (W + kCell - 1) / kCell, ch = (H + kCell - 1) / kCell;
    if (cw < 8 || ch < 3) return panels;
    auto dark = [&](int x, int y) { return (p->pixels[x + static_cast<long>(y) * W] & 0xF8) < threshold; };
    const std::vector<int> count = dark_cell_counts(p, threshold);
    std::vector<char> half(count.size(), 0);
    for (int cy = 0; cy < ch; cy++) {
        const int rows = (std::min(H, (cy + 1) * kCell) - cy * kCell + 1) / 2;  // the even ones
        const int* n = &count[static_cast<std::size_t>(cy) * cw];
        char* h = &half[static_cast<std::size_t>(cy) * cw];
        // Whole cells in a loop that vectorises; the last one may be narrower.
        const int full = kCell * rows;
        for (int cx = 0; cx < cw - 1; cx++) h[cx] = 2 * n[cx] >= full;
        h[cw - 1] = 2 * n[cw - 1] >= (W - (cw - 1) * kCell) * rows;
    }
    std::vector<char> seen(half.size(), 0);
    std::vector<int> stack;
    for (std::size_t start = 0; start < half.size(); start++) {
        if (!half[start] || seen[start]) continue;
        int c0 = cw, c1 = -1, r0 = ch, r1 = -1;
        stack.assign(1, static_cast<int>(start));
        seen[start] = 1;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int cx = i % cw, cy = i / cw;
            c0 = std::min(c0, cx), c1 = std::max(c1, cx), r0 = std::min(r0, cy), r1 = std::max(r1, cy);
            const int nb[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
            for (const auto& n : nb) {
                if (n[0] < 0 || n[0] >= cw || n[1] < 0 || n[1] >= ch) continue;
                const int k = n[1] * cw + n[0];
                if (half[k] && !seen[k]) seen[k] = 1, stack.push_back(k);
            }
        }
        panel_rect r{c0 * kCell, r0 * kCell, std::min(W, (c1 + 1) * kCell) - 1, std::min(H, (r1 + 1) * kCell) - 1};
        // Trimming only shrinks the rectangle: one too small already (a
        // bold letter's cells) stays too small.
        if (r.y1 - r.y0 + 1 < kMinHeight || r.x1 - r.x0 + 1 < kMinWidth) continue;
        auto row_dark = [&](int y) {
            int n = 0;
            for (int x = r.x0; x <= r.x1; x++) n += dark(x, y);
            return n;
        };
        auto col_dark = [&](int x) {
            int n = 0;
            for (int y = r.y0; y <= r.y1; y++) n += dark(x, y);
            return n;
        };
        while (r.y0 < r.y1 && 2 * row_dark(r.y0) < r.x1 - r.x0 + 1) r.y0++;
        while (r.y1 > r.y0 && 2 * row_dark(r.y1) < r.x1 - r.x0 + 1) r.y1--;
        while (r.x0 < r.x1 && 2 * col_dark(r.x0) < r.y1 - r.y0 + 1) r.x0++;
        while (r.x1 > r.x0 && 2 * col_dark(r.x1) < r.y1 - r.y0 + 1) r.x1--;
        const int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1;
        if (h < kMinHeight || w < kMinWidth || (2 * w > W && 2 * h > H)) continue;
        long total = 0;
        int solid = 0, light = 0;
        for (int y = r.y0; y <= r.y1; y++) {
            const int d = row_dark(y);
            total += d;
            solid += 100 * d >= 97 * w;
            light += 100 * (w - d) >= 5 * w;
        }
        if (10 * total < 6L * w * h || 4 * solid < h || light == 0) continue;
        panels.push_back(r);
    }
    return panels;
}

int invert_dark_panels(pix* p, int threshold, int verbose) {
    const std::vector<panel_rect> panels = find_dark_panels(p, threshold);
    for (const panel_rect& r : panels) {
        for (int y = r.y0; y <= r.y1; y++)
            for (int x = r.x0; x <= r.x1; x++) {
                unsigned char& v = p->pixels[x + static_cast<long>(y) * p->width];
                const int g = v & 0xF8;
                v = static_cast<unsigned char>(g < threshold ? 176 + (149 - std::min(g, 149)) * 79 / 149
                                                             : (255 - std::max(g, 176)) * 149 / 79);
            }
        if (verbose)
            std::fprintf(stderr, "# dark panel at %4d %4d size %4d %4d turned over\n", r.x0, r.y0, r.x1 - r.x0 + 1,
                         r.y1 - r.y0 + 1);
    }
    return static_cast<int>(panels.size());
}
