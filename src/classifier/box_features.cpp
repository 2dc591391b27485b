// Features of one box for the classifier: an area-averaged ink grid and a
// handful of numbers relative to the line.
#include "classifier/box_features.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pgm2asc/whatletter.h"

namespace {

// Counts the white regions (4-connected) that do not touch the border and
// are not specks: the holes of o, e, A, B, 8.
int count_holes(const unsigned char* mask, int w, int h) {
    std::vector<int> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<int> stack;
    const int min_size = std::max(1, (w * h) / 400);
    int holes = 0;
    for (int i = 0; i < w * h; ++i) {
        if (mask[i] || seen[i]) continue;
        bool border = false;
        int size = 0;
        stack.push_back(i);
        seen[i] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            const int x = p % w, y = p / w;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) border = true;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const int q = n[0] + n[1] * w;
                if (mask[q] || seen[q]) continue;
                seen[q] = 1;
                stack.push_back(q);
            }
        }
        if (!border && size >= min_size) ++holes;
    }
    return holes;
}

// Spreads each of n source cells over FEATURE_GRID target cells by the
// length they overlap, the source spanning [offset, offset + n) of a
// span of s source units.
void overlap_table(int n, int offset, int s, std::vector<std::pair<int, float>>& cells, std::vector<int>& first) {
    first.assign(static_cast<std::size_t>(n) + 1, 0);
    cells.clear();
    const double scale = static_cast<double>(FEATURE_GRID) / s;
    for (int i = 0; i < n; ++i) {
        first[i] = static_cast<int>(cells.size());
        const double a = (i + offset) * scale, b = (i + offset + 1) * scale;
        for (int g = static_cast<int>(a); g < FEATURE_GRID && g < b; ++g) {
            const double part = std::min<double>(b, g + 1) - std::max<double>(a, g);
            if (part > 0) cells.emplace_back(g, static_cast<float>(part));
        }
    }
    first[n] = static_cast<int>(cells.size());
}

float clip(double v) { return static_cast<float>(std::clamp(v, -4.0, 4.0)); }

}  // namespace

void mask_features(const unsigned char* mask, int w, int h, int top, int m1, int m2, int m3, int m4, float* out) {
    const int s = std::max(w, h);
    std::vector<std::pair<int, float>> xc, yc;
    std::vector<int> xf, yf;
    overlap_table(w, (s - w) / 2, s, xc, xf);
    overlap_table(h, (s - h) / 2, s, yc, yf);
    float* grid = out;
    std::fill(grid, grid + FEATURE_GRID * FEATURE_GRID, 0.0f);
    int ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!mask[x + y * w]) continue;
            ++ink;
            for (int a = yf[y]; a < yf[y + 1]; ++a)
                for (int c = xf[x]; c < xf[x + 1]; ++c)
                    grid[yc[a].first * FEATURE_GRID + xc[c].first] += yc[a].second * xc[c].second;
        }
    // The overlaps are measured in grid cells, so a cell sums to the share
    // of it that is ink (rounding may push it a hair above 1).
    for (int i = 0; i < FEATURE_GRID * FEATURE_GRID; ++i) grid[i] = std::min(1.0f, grid[i]);

    float* g = out + FEATURE_GRID * FEATURE_GRID;
    const bool lined = m1 < m2 && m2 < m3 && m3 <= m4;
    const double xh = lined ? m3 - m2 : std::max(1, h);
    const int bottom = top + h - 1;
    g[0] = clip(h / xh);
    g[1] = clip(w / xh);
    g[2] = lined ? clip((top - m1) / xh) : 0.0f;
    g[3] = lined ? clip((top - m2) / xh) : 0.0f;
    g[4] = lined ? clip((bottom - m3) / xh) : 0.0f;
    g[5] = lined ? clip((bottom - m4) / xh) : 0.0f;
    g[6] = clip(std::log(static_cast<double>(w) / h));
    g[7] = static_cast<float>(std::min(3, count_holes(mask, w, h))) / 2.0f;
    g[8] = static_cast<float>(ink) / (static_cast<float>(w) * h);
    g[9] = lined ? 0.0f : 1.0f;
}

bool box_features(const box* b, int threshold, float* out) {
    pix* img = b->image;
    if (!img || b->x1 < b->x0 || b->y1 < b->y0) return false;
    // Tighten the rectangle to its ink.
    int l = b->x1 + 1, r = b->x0 - 1, t = b->y1 + 1, bt = b->y0 - 1;
    for (int y = b->y0; y <= b->y1; ++y)
        for (int x = b->x0; x <= b->x1; ++x)
            if (read_pixel(img, x, y) < threshold) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), bt = std::max(bt, y);
            }
    if (r < l) return false;

    // The box's own ink: the fill from a pixel of it keeps what belongs to
    // it and erases what reaches in from a neighbour.
    int sx = b->ref_x, sy = b->ref_y;
    if (sx < l || sx > r || sy < t || sy > bt || read_pixel(img, sx, sy) >= threshold) {
        sx = -1;
        for (int y = bt; y >= t && sx < 0; --y)
            for (int x = l; x <= r; ++x)
                if (read_pixel(img, x, y) < threshold) {
                    sx = x, sy = y;
                    break;
                }
    }
    pix copy;
    if (!copy_own_pixels(img, l, t, r, bt, sx, sy, threshold, copy)) return false;
    const int w = r - l + 1, h = bt - t + 1;
    std::vector<unsigned char> mask(static_cast<std::size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) mask[i] = (copy.pixels[i] & ~7) < threshold ? 1 : 0;
    std::free(copy.pixels);

    // Erasing may have emptied the border rows or columns: tighten again.
    int ml = w, mr = -1, mt = h, mb = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[x + y * w]) ml = std::min(ml, x), mr = std::max(mr, x), mt = std::min(mt, y), mb = std::max(mb, y);
    if (mr < 0) return false;
    if (ml > 0 || mt > 0 || mr < w - 1 || mb < h - 1) {
        const int nw = mr - ml + 1, nh = mb - mt + 1;
        std::vector<unsigned char> tight(static_cast<std::size_t>(nw) * nh);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) tight[x + y * nw] = mask[(x + ml) + (y + mt) * w];
        mask.swap(tight);
        t += mt;
        mask_features(mask.data(), nw, nh, t, b->m1, b->m2, b->m3, b->m4, out);
        return true;
    }
    mask_features(mask.data(), w, h, t, b->m1, b->m2, b->m3, b->m4, out);
    return true;
}
