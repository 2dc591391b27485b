// Zoning for the layout analysis (mode bit 4): a zone is shrunk to its
// content and cut into columns or blocks along its widest empty gap, or
// beside a picture that spans it; the leaves go to the line finder.
//
// The widest gaps are found per box B as the first row (column) of the
// boxes that end lower (further right) than B.  That bound is built by a
// walk over the boxes in list order, so it is reproduced exactly with a
// minimum tree over list positions in which only the boxes ending beyond B
// are active: each step of the walk is one search in the tree instead of a
// pass over the zone.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "layout/text_line_detect.h"
#include "layout/zones.h"
#include "main/job.h"

namespace {

constexpr int kMaxDepth = 1000;  // recursion guard
constexpr int kMaxCutDepth = 7;  // deeper zones are not cut any more

// Minimum over positions 0 .. n-1 of the active values.
struct min_tree {
    int size = 1;
    std::vector<int> t;
    explicit min_tree(int n) {
        while (size < n) size *= 2;
        t.assign(2 * size, INT_MAX);
    }
    void set(int i, int v) {
        i += size;
        t[i] = v;
        for (i /= 2; i >= 1; i /= 2) t[i] = std::min(t[2 * i], t[2 * i + 1]);
    }
    // First position >= from whose value is below limit, or -1.
    int first_below(int from, int limit) const { return search(1, 0, size - 1, from, limit); }

   private:
    int search(int node, int l, int r, int from, int limit) const {
        if (r < from || t[node] >= limit) return -1;
        if (l == r) return l;
        const int mid = (l + r) / 2;
        const int left = search(2 * node, l, mid, from, limit);
        return left >= 0 ? left : search(2 * node + 1, mid + 1, r, from, limit);
    }
};

// For every box of cands (in list order): start at edge, and for each
// other box K in list order that ends beyond the box (end(K) > end(B)) and
// starts before the current bound, move the bound to start(K) - 1.
template <class End, class Start>
std::vector<int> gap_bounds(const std::vector<box*>& cands, int edge, End end, Start start) {
    const int n = static_cast<int>(cands.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; i++) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return end(*cands[a]) > end(*cands[b]); });
    min_tree tree(n);
    std::vector<int> bound(n);
    int active = 0;
    for (int i : order) {
        while (active < n && end(*cands[order[active]]) > end(*cands[i])) {
            tree.set(order[active], start(*cands[order[active]]));
            active++;
        }
        int b = edge;
        for (int pos = tree.first_below(0, b); pos >= 0; pos = tree.first_below(pos + 1, b))
            b = start(*cands[pos]) - 1;
        bound[i] = b;
    }
    return bound;
}

bool inside(const box& b, int x0, int y0, int dx, int dy) {
    return y0 <= b.y0 && b.y1 < y0 + dy && x0 <= b.x0 && b.x1 < x0 + dx;
}

void draw_frame(pix* img, int x0, int y0, int dx, int dy) {
    for (int x = x0; x < x0 + dx; x++) {
        change_pixel(img, x, y0, 255, 16);
        change_pixel(img, x, y0 + dy - 1, 255, 16);
    }
    for (int y = y0; y < y0 + dy; y++) {
        change_pixel(img, x0, y, 255, 16);
        change_pixel(img, x0 + dx - 1, y, 255, 16);
    }
}

int zones(pix* p, const std::vector<box*>& boxes, int x0, int y0, int dx, int dy, int r) {
    job* j = current_job;
    const int v = j->verbose;
    for (;;) {
        if (dx < 1 || dy < 1) return 0;
        const int H = p->height;
        const int e = y0 + dy;
        // Strips along the page's top or bottom edge hold no text.
        if ((e < H / 128 && y0 == 0) || (y0 > H - H / 128 && e == H)) return 0;
        if (r > kMaxDepth) return -1;
        if (v) fprintf(stderr, "\n# r=%2d ", r);
        if (boxes.empty()) return 0;

        // Shrink the zone to its content.
        int bx0 = INT_MAX, by0 = INT_MAX, bx1 = INT_MIN, by1 = INT_MIN;
        int n = 0;
        long long sumW = 0, sumH = 0;
        for (const box* b : boxes) {
            if (!inside(*b, x0, y0, dx, dy)) continue;
            bx0 = std::min(bx0, b->x0);
            by0 = std::min(by0, b->y0);
            bx1 = std::max(bx1, b->x1);
            by1 = std::max(by1, b->y1);
            if (b->c != PICTURE && b->y1 - b->y0 > 4) {
                n++;
                sumW += b->x1 - b->x0 + 1;
                sumH += b->y1 - b->y0 + 1;
            }
        }
        if (n == 0 || bx0 > bx1) return 0;
        x0 = bx0;
        y0 = by0;
        dx = bx1 - bx0 + 1;
        dy = by1 - by0 + 1;

        if (r <= kMaxCutDepth) {
            const int meanW = static_cast<int>(sumW / n);
            const int meanH = static_cast<int>(sumH / n);
            std::vector<box*> cands;
            for (box* b : boxes)
                if (inside(*b, x0, y0, dx, dy) && b->c != PICTURE && b->y1 - b->y0 > meanH / 2) cands.push_back(b);
            const std::vector<zone_gap> bounds = zone_gap_bounds(cands, y0 + dy - 1, x0 + dx - 1);
            // The widest gaps; the first box wins a tie.
            int gx = 0, gy = 0, cutx = 0, cuty = 0;
            for (std::size_t i = 0; i < cands.size(); i++) {
                const box& B = *cands[i];
                if (bounds[i].below - B.y1 > gy) {
                    gy = bounds[i].below - B.y1;
                    cuty = (bounds[i].below + B.y1) / 2;
                }
                if (bounds[i].right - B.x1 > gx) {
                    gx = bounds[i].right - B.x1;
                    cutx = (bounds[i].right + B.x1) / 2;
                }
            }
            int cut = 0;  // 1 into columns, 2 into blocks
            if (gx > 0 || gy > 0) {
                if (gx > meanW && gx > 2 * gy && (dy > 5 * gx || (gx > 10 * gy && gy > 0)))
                    cut = 1;
                else if (dx > 5 * gy && gy > meanH)
                    cut = 2;
            }
            // A picture that spans the zone cuts it beside itself.
            for (const box* b : boxes) {
                if (b->c != PICTURE || !inside(*b, x0, y0, dx, dy)) continue;
                if (b->x1 - b->x0 + 3 >= dx) {
                    if (b->y1 + 4 < y0 + dy) {
                        cut = 2;
                        cuty = b->y1 + 1;
                        break;
                    }
                    if (y0 < b->y0 - 4) {
                        cut = 2;
                        cuty = b->y0 - 1;
                        break;
                    }
                } else if (b->y1 - b->y0 + 3 >= dy) {
                    if (b->x1 + 4 < x0 + dx) {
                        cut = 1;
                        cutx = b->x1 + 1;
                        break;
                    }
                    if (x0 < b->x0 - 4) {
                        cut = 1;
                        cutx = b->x0 - 1;
                        break;
                    }
                }
            }
            if (v) {
                fprintf(stderr, " i=%d", cut);
                if (cut)
                    fprintf(stderr, " divide at %s x=%4d y=%4d dx=%4d dy=%4d", cut == 1 ? "x" : "y", cutx, cuty, gx,
                            gy);
            }
            if (cut == 1) {
                zones(p, boxes, x0, y0, cutx - x0 + 1, dy, r + 1);
                dx = x0 + dx + 1 - cutx;
                x0 = cutx;
                r++;
                continue;
            }
            if (cut == 2) {
                zones(p, boxes, x0, y0, dx, cuty - y0 + 1, r + 1);
                dy = y0 + dy + 1 - cuty;
                y0 = cuty;
                r++;
                continue;
            }
        }

        // A leaf.
        if (dx <= 4 || dy <= 6) {
            if (v) fprintf(stderr, " empty box");
            return 0;
        }
        if (v) fprintf(stderr, " box detected at %4d %4d %4d %4d", x0, y0, dx, dy);
        if (j->work_image.pixels) draw_frame(&j->work_image, x0, y0, dx, dy);
        detect_lines_in_zone(p, boxes, x0, y0, dx, dy);
        return 0;
    }
}

}  // namespace

std::vector<zone_gap> zone_gap_bounds(const std::vector<box*>& cands, int last_row, int last_column) {
    const std::vector<int> below =
        gap_bounds(cands, last_row, [](const box& b) { return b.y1; }, [](const box& b) { return b.y0; });
    const std::vector<int> right =
        gap_bounds(cands, last_column, [](const box& b) { return b.x1; }, [](const box& b) { return b.x0; });
    std::vector<zone_gap> gaps(cands.size());
    for (std::size_t i = 0; i < cands.size(); i++) gaps[i] = {below[i], right[i]};
    return gaps;
}

int detect_zones(pix* p, int x0, int y0, int dx, int dy, int r) {
    return zones(p, box_list_snapshot(), x0, y0, dx, dy, r);
}
