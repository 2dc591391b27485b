// Slope detection.  Every character-sized box is paired with its nearest
// right neighbour of similar size; the mean of the pair vectors (in 1/1024
// pixel) is the slope.  Passes 2 to 4 accept only neighbours whose direction
// deviates from the previous mean by less than that pass's mean deviation,
// which removes the pairs that jump between lines.
//
// The neighbour search uses a grid of box centres: the size rules bound how
// far a neighbour may lie, so only a few cells are visited per box.
#include "layout/rotation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPasses = 4;

struct item {
    box* b;
    int cx, cy;  // centre
    int w, h;    // x1 - x0, y1 - y0
    bool usable; // not a picture
};

std::vector<item> make_items(const std::vector<box*>& boxes) {
    std::vector<item> v;
    v.reserve(boxes.size());
    for (box* b : boxes)
        v.push_back({b, (b->x0 + b->x1) / 2, (b->y0 + b->y1) / 2, b->x1 - b->x0, b->y1 - b->y0, b->c != PICTURE});
    return v;
}

// 1024 - trunc(1024 cos^2) of the angle between (sx, sy) and (ex, ey): the
// squared sine of the deviation in 1/1024, computed exactly.
int deviation(long long sx, long long sy, long long ex, long long ey) {
    const __int128 dot = static_cast<__int128>(sx) * ex + static_cast<__int128>(sy) * ey;
    const __int128 den = (static_cast<__int128>(sx) * sx + static_cast<__int128>(sy) * sy) *
                         (static_cast<__int128>(ex) * ex + static_cast<__int128>(ey) * ey);
    if (den == 0) return 1024;
    return 1024 - static_cast<int>(1024 * dot * dot / den);
}

// Does o qualify as right neighbour of b?  d2 receives the squared centre
// distance.
bool qualifies(const item& b, const item& o, long long max_d2, const slope_reference* ref, long long& d2) {
    if (!o.usable || o.cx < b.cx) return false;
    const long long ex = o.cx - b.cx;
    const long long ey = o.cy - b.cy;
    // The reach first: most boxes the grid offers lie on other lines or
    // too far along this one.  The tests are independent of one another.
    const long long R = b.w + o.w + 2;
    if (std::llabs(ex) > 2 * R || std::llabs(ey) > R) return false;
    if (2 * o.h + 2 > 3 * b.h + 12 || 2 * b.h + 2 > 3 * o.h + 12) return false;
    if (2 * o.w + 2 > 5 * b.w + 20 || 2 * b.w + 2 > 5 * o.w + 20) return false;
    const box& B = *b.b;
    if (!(o.cx >= B.x1 - 1 || o.cx <= B.x0 + 1 || o.cy >= B.y1 - 1 || o.cy <= B.y0 + 1)) return false;
    d2 = ex * ex + ey * ey;
    if (d2 <= 8 || d2 >= max_d2) return false;
    // The direction test last: it needs a non-zero distance.
    if (ref && ref->q < deviation(ref->sx, ref->sy, ex, ey)) return false;
    return true;
}

bool measured(const item& b) { return b.usable && b.h > 3; }

std::vector<int> neighbours_linear(const std::vector<item>& items, long long max_d2, const slope_reference* ref) {
    const int n = static_cast<int>(items.size());
    std::vector<int> result(n, -1);
    for (int i = 0; i < n; i++) {
        if (!measured(items[i])) continue;
        long long best = 0;
        for (int k = 0; k < n; k++) {
            long long d2 = 0;
            if (k == i || !qualifies(items[i], items[k], max_d2, ref, d2)) continue;
            if (result[i] < 0 || d2 < best) {
                best = d2;
                result[i] = k;
            }
        }
    }
    return result;
}

// Calls visit(i, k, d2) for every box i that is measured and every box k
// that qualifies as its right neighbour, k in the order of a grid of box
// centres: the size rules bound how far a neighbour may lie, so only a
// few cells are visited per box.
template <typename Visit>
void for_each_neighbour(const std::vector<item>& items, long long max_d2, const slope_reference* ref, Visit visit) {
    const int n = static_cast<int>(items.size());
    int minx = 0, maxx = 0, miny = 0, maxy = 0, maxw = 0;  // over usable boxes
    long long sumw = 0;
    int usable = 0;
    for (const item& it : items) {
        if (!it.usable) continue;
        if (usable == 0) {
            minx = maxx = it.cx;
            miny = maxy = it.cy;
        }
        minx = std::min(minx, it.cx);
        maxx = std::max(maxx, it.cx);
        miny = std::min(miny, it.cy);
        maxy = std::max(maxy, it.cy);
        maxw = std::max(maxw, it.w);
        sumw += it.w;
        usable++;
    }
    if (usable == 0) return;

    // Cells about two mean widths wide, but never more cells than a few
    // per box.
    long long cell = std::max<long long>(8, 2 * (sumw / usable) + 4);
    const long long spanx = static_cast<long long>(maxx) - minx + 1;
    const long long spany = static_cast<long long>(maxy) - miny + 1;
    while ((spanx / cell + 1) * (spany / cell + 1) > 4LL * usable + 1024) cell *= 2;
    const int gw = static_cast<int>(spanx / cell + 1);
    const int gh = static_cast<int>(spany / cell + 1);
    std::vector<std::vector<int>> grid(static_cast<std::size_t>(gw) * gh);
    for (int k = 0; k < n; k++) {
        const item& it = items[k];
        if (!it.usable) continue;
        grid[static_cast<std::size_t>((it.cy - miny) / cell) * gw + (it.cx - minx) / cell].push_back(k);
    }

    for (int i = 0; i < n; i++) {
        const item& b = items[i];
        if (!measured(b)) continue;
        // Widest neighbour the width rule admits, hence the farthest reach.
        const long long wmax = std::min<long long>(maxw, (5LL * b.w + 18) / 2);
        const long long R = b.w + wmax + 2;
        const long long gx0 = std::max<long long>(0, (b.cx - minx) / cell);
        const long long gx1 = std::min<long long>(gw - 1, (b.cx + 2 * R - minx) / cell);
        const long long gy0 = std::max<long long>(0, (b.cy - R - miny) / cell);
        const long long gy1 = std::min<long long>(gh - 1, (b.cy + R - miny) / cell);
        for (long long gy = gy0; gy <= gy1; gy++)
            for (long long gx = gx0; gx <= gx1; gx++)
                for (int k : grid[static_cast<std::size_t>(gy) * gw + gx]) {
                    long long d2 = 0;
                    if (k == i || !qualifies(b, items[k], max_d2, ref, d2)) continue;
                    visit(i, k, d2);
                }
    }
}

std::vector<int> neighbours_indexed(const std::vector<item>& items, long long max_d2, const slope_reference* ref) {
    std::vector<int> result(items.size(), -1);
    std::vector<long long> best(items.size(), 0);
    for_each_neighbour(items, max_d2, ref, [&](int i, int k, long long d2) {
        // The first box of the list wins a tie.
        if (result[i] < 0 || d2 < best[i] || (d2 == best[i] && k < result[i])) {
            best[i] = d2;
            result[i] = k;
        }
    });
    return result;
}

long long page_reach(int page_width, int page_height) {
    return static_cast<long long>(page_width) * page_width + static_cast<long long>(page_height) * page_height;
}

}  // namespace

std::vector<int> find_right_neighbours(const std::vector<box*>& boxes, int page_width, int page_height,
                                       const slope_reference* ref, neighbour_search how) {
    const std::vector<item> items = make_items(boxes);
    const long long max_d2 = page_reach(page_width, page_height);
    return how == neighbour_search::linear ? neighbours_linear(items, max_d2, ref)
                                           : neighbours_indexed(items, max_d2, ref);
}

neighbour_ranking rank_right_neighbours(const std::vector<box*>& boxes, int page_width, int page_height) {
    neighbour_ranking r;
    const std::vector<item> items = make_items(boxes);
    for (const item& it : items) r.centres.push_back({it.cx, it.cy});
    r.first.assign(items.size() + 1, 0);
    // Boxes are visited in order, so each box's candidates follow on from
    // the last box's; then nearest first, the earlier box on a tie.
    int last = -1;
    for_each_neighbour(items, page_reach(page_width, page_height), nullptr, [&](int i, int k, long long d2) {
        for (int b = last + 1; b <= i; b++) r.first[static_cast<std::size_t>(b)] = r.candidates.size();
        last = i;
        r.candidates.push_back({d2, k});
    });
    for (std::size_t b = static_cast<std::size_t>(last + 1); b <= items.size(); b++) r.first[b] = r.candidates.size();
    using candidate = neighbour_ranking::candidate;
    auto nearer = [](const candidate& a, const candidate& b) { return a.d2 != b.d2 ? a.d2 < b.d2 : a.k < b.k; };
    for (std::size_t i = 0; i < items.size(); i++)
        std::sort(r.candidates.begin() + static_cast<long>(r.first[i]),
                  r.candidates.begin() + static_cast<long>(r.first[i + 1]), nearer);
    return r;
}

std::vector<int> pick_right_neighbours(const neighbour_ranking& r, const slope_reference* ref) {
    std::vector<int> result(r.centres.size(), -1);
    for (std::size_t i = 0; i < r.centres.size(); i++)
        for (std::size_t c = r.first[i]; c < r.first[i + 1]; c++) {
            const int k = r.candidates[c].k;
            const long long ex = r.centres[static_cast<std::size_t>(k)].cx - r.centres[i].cx;
            const long long ey = r.centres[static_cast<std::size_t>(k)].cy - r.centres[i].cy;
            if (ref && ref->q < deviation(ref->sx, ref->sy, ex, ey)) continue;
            result[i] = k;
            break;
        }
    return result;
}

int detect_rotation(job* j) {
    std::vector<box*> boxes;
    for (list_walk w(&j->box_list); w.more(); w.next()) boxes.push_back(static_cast<box*>(w.data()));
    const std::vector<item> items = make_items(boxes);

    long long vx = 1024, vy = 0;
    int q[kPasses] = {256, 0, 0, 0};
    slope_reference ref;
    // The passes differ only in the direction test, which comes last: the
    // candidates are found and ranked once.
    const neighbour_ranking ranking = rank_right_neighbours(boxes, j->page.width, j->page.height);
    for (int p = 0; p < kPasses; p++) {
        const slope_reference* prev = p > 0 ? &ref : nullptr;
        const std::vector<int> nb = pick_right_neighbours(ranking, prev);
        long long sumx = 0, sumy = 0, qsum = 0;
        int count = 0;
        for (std::size_t i = 0; i < items.size(); i++) {
            if (nb[i] < 0) continue;
            const box& B = *items[i].b;
            const box& N = *items[nb[i]].b;
            int rowB = items[i].cy;
            int rowN = items[nb[i]].cy;
            const int hB = B.y1 - B.y0;
            const int hN = N.y1 - N.y0;
            // Letters of different heights on one line share their base or
            // top row better than their centres.
            if (prev && 16 * std::llabs(ref.sy) < ref.sx && std::abs(hB - hN) > hB / 8) {
                int diff = std::abs(rowN - rowB);
                if (std::abs(N.y1 - B.y1) < diff) {
                    rowB = B.y1;
                    rowN = N.y1;
                    diff = std::abs(rowN - rowB);
                }
                if (std::abs(N.y0 - B.y0) < diff) {
                    rowB = B.y0;
                    rowN = N.y0;
                }
            }
            const long long ex = (N.x0 + N.x1) / 2 - items[i].cx;
            const long long ey = rowN - rowB;
            if (std::llabs(ex) <= 3) continue;
            sumx += 1024 * ex;
            sumy += 1024 * ey;
            count++;
            if (prev) qsum += deviation(ref.sx, ref.sy, ex, ey);
        }
        if (count == 0) break;
        vx = sumx / count;
        vy = sumy / count;
        if (p > 0) q[p] = static_cast<int>(qsum / count);
        if (j->verbose)
            fprintf(stderr, "# rotation angle (x,y,maxr,num) %6d %6d %6d %4d pass %d\n", static_cast<int>(vx),
                    static_cast<int>(vy), q[p], count, p + 1);
        ref.sx = vx;
        ref.sy = vy;
        ref.q = q[p];
    }
    if (std::llabs(vy) * 100 > std::llabs(vx) * 50)
        fprintf(stderr, "<!-- tarn will fail, strong rotation angle detected -->\n");
    j->text_lines.dx = static_cast<int>(vx);
    j->text_lines.dy = static_cast<int>(vy);
    return 0;
}
