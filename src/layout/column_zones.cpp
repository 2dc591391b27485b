// The column finder.  A region is cut, in this order of preference:
//
//   0. along an empty band two characters high or more that sets off a
//      short block (fewer than six rows of text: a headline, a footer)
//      from the rest;
//   1. along a gutter: a run of at least max(2 avX, 3) empty columns that
//      is empty over the whole height of the region, with at least six rows
//      of text on either side, where the strips of text on both sides (up
//      to the next gutter or the region's edge) are text columns: at
//      least 20 mean character widths and three gutters wide, their rows
//      filling at least half their width on average.  A word gap of justified text
//      does not stay empty through six lines, nor do the word spaces of a
//      typewriter page, which are one or two characters wide; the columns
//      of a table hold a number, a date or a name, narrow beside the gaps
//      between them.  The widest gutter wins;
//   2. otherwise along the widest empty band across the whole region that
//      is at least one character high, such as the one under a headline.
//
// A band cut is only kept where one of its parts is cut into columns
// further down: a single column keeps its paragraphs in one zone, so a
// page without columns is one zone and reads as before.
#include "layout/column_zones.h"

#include <algorithm>

namespace {

constexpr int kMaxDepth = 40;
constexpr int kMinRows = 6;
constexpr int kColumnChars = 20;  // a text column is this many mean characters wide or more
constexpr int kGutterShare = 3;   // and this many times as wide as its gutter

struct finder {
    int avX, avY;

    // Rows of text of the boxes whose centre lies in columns a..b: per row
    // band of avY the ink's extent; returns the mean fill of the strip and
    // the number of rows.
    // by_x: the boxes sorted by the x of their centres, so that a strip
    // looks only at its own boxes and a region costs one pass however many
    // gutters it has.
    void strip_fill(const std::vector<zone_rect>& by_x, int a, int b, double& fill, int& rows) const {
        const int unit = std::max(1, avY);
        auto cx = [](const zone_rect& z) { return (z.x0 + z.x1) / 2; };
        const auto first = std::lower_bound(by_x.begin(), by_x.end(), a,
                                            [&](const zone_rect& z, int v) { return cx(z) < v; });
        const auto last = std::upper_bound(first, by_x.end(), b, [&](int v, const zone_rect& z) { return v < cx(z); });
        rows = 0;
        fill = 0;
        if (first == last) return;
        int k0 = 1 << 30, k1 = -1;
        for (auto it = first; it != last; ++it) {
            const int key = ((it->y0 + it->y1) / 2) / unit;
            k0 = std::min(k0, key), k1 = std::max(k1, key);
        }
        std::vector<std::pair<int, int>> extent(k1 - k0 + 1, {1 << 30, -1});
        for (auto it = first; it != last; ++it) {
            auto& e = extent[((it->y0 + it->y1) / 2) / unit - k0];
            e.first = std::min(e.first, std::max(a, it->x0)), e.second = std::max(e.second, std::min(b, it->x1));
        }
        double sum = 0;
        for (const auto& e : extent)
            if (e.second >= e.first) rows++, sum += static_cast<double>(e.second - e.first + 1) / (b - a + 1);
        fill = rows ? sum / rows : 0;
    }

    // Empty runs of an occupancy array (index 0 .. n-1), inside the content.
    static std::vector<std::pair<int, int>> empty_runs(const std::vector<char>& occ, int min_len) {
        std::vector<std::pair<int, int>> runs;
        const int n = static_cast<int>(occ.size());
        for (int i = 0; i < n;) {
            if (occ[i]) {
                i++;
                continue;
            }
            int k = i;
            while (k < n && !occ[k]) k++;
            if (i > 0 && k < n && k - i >= min_len) runs.push_back({i, k - 1});
            i = k;
        }
        return runs;
    }

    // Zones of the region holding boxes; sets split when a column cut was
    // made at or below it.
    std::vector<zone_rect> cut(const std::vector<zone_rect>& boxes, int depth, bool& split) const {
        split = false;
        if (boxes.empty()) return {};
        zone_rect r{boxes[0].x0, boxes[0].y0, boxes[0].x1, boxes[0].y1};
        for (const zone_rect& z : boxes)
            r.x0 = std::min(r.x0, z.x0), r.y0 = std::min(r.y0, z.y0), r.x1 = std::max(r.x1, z.x1),
            r.y1 = std::max(r.y1, z.y1);
        if (depth > kMaxDepth || boxes.size() < 2) return {r};

        std::vector<char> rows(r.y1 - r.y0 + 1, 0);
        for (const zone_rect& z : boxes)
            for (int y = z.y0; y <= z.y1; y++) rows[y - r.y0] = 1;
        const auto bands = empty_runs(rows, std::max(3, avY));

        // 0. A short block (a headline, a footer) set off by a wide band
        // from the rest goes first: a word space of a headline may happen
        // to stand right over the gutter of the columns below it.
        for (const auto& band : bands) {
            if (band.second - band.first + 1 < 2 * avY) continue;
            const int c = r.y0 + (band.first + band.second) / 2;
            std::vector<zone_rect> top, bottom;
            for (const zone_rect& z : boxes) ((z.y0 + z.y1) / 2 < c ? top : bottom).push_back(z);
            if (text_rows(top) >= kMinRows && text_rows(bottom) >= kMinRows) continue;
            return split_band(top, bottom, r, depth, split);
        }

        // 1. Gutters.
        std::vector<char> occ(r.x1 - r.x0 + 1, 0);
        for (const zone_rect& z : boxes)
            for (int x = z.x0; x <= z.x1; x++) occ[x - r.x0] = 1;
        const auto gutters = empty_runs(occ, std::max(3, 2 * avX));
        std::vector<zone_rect> by_x;
        if (!gutters.empty()) {
            by_x = boxes;
            std::stable_sort(by_x.begin(), by_x.end(),
                             [](const zone_rect& p, const zone_rect& q) { return p.x0 + p.x1 < q.x0 + q.x1; });
        }
        int best = -1, best_w = 0;
        for (std::size_t g = 0; g < gutters.size(); g++) {
            const int left_a = g ? r.x0 + gutters[g - 1].second + 1 : r.x0;
            const int left_b = r.x0 + gutters[g].first - 1;
            const int right_a = r.x0 + gutters[g].second + 1;
            const int right_b = g + 1 < gutters.size() ? r.x0 + gutters[g + 1].first - 1 : r.x1;
            double fl, fr;
            int nl, nr;
            strip_fill(by_x, left_a, left_b, fl, nl);
            strip_fill(by_x, right_a, right_b, fr, nr);
            if (nl < kMinRows || nr < kMinRows || 2 * fl < 1 || 2 * fr < 1) continue;
            const int w = gutters[g].second - gutters[g].first + 1;
            const int narrow = std::min(left_b - left_a, right_b - right_a) + 1;
            if (narrow < kColumnChars * avX || narrow < kGutterShare * w) continue;
            if (w > best_w) best = static_cast<int>(g), best_w = w;
        }
        if (best >= 0) {
            const int c = r.x0 + (gutters[best].first + gutters[best].second) / 2;
            std::vector<zone_rect> left, right;
            for (const zone_rect& z : boxes) ((z.x0 + z.x1) / 2 < c ? left : right).push_back(z);
            bool sl, sr;
            std::vector<zone_rect> out = cut(left, depth + 1, sl);
            const std::vector<zone_rect> more = cut(right, depth + 1, sr);
            out.insert(out.end(), more.begin(), more.end());
            split = true;
            return out;
        }

        // 2. Bands.
        if (bands.empty()) return {r};
        const auto widest = *std::max_element(bands.begin(), bands.end(), [](const auto& a, const auto& b) {
            return a.second - a.first < b.second - b.first;
        });
        const int c = r.y0 + (widest.first + widest.second) / 2;
        std::vector<zone_rect> top, bottom;
        for (const zone_rect& z : boxes) ((z.y0 + z.y1) / 2 < c ? top : bottom).push_back(z);
        return split_band(top, bottom, r, depth, split);
    }

    // The zones of the two parts of a band cut; one zone when neither part
    // has columns: a single column keeps its blocks together.
    std::vector<zone_rect> split_band(const std::vector<zone_rect>& top, const std::vector<zone_rect>& bottom,
                                      const zone_rect& r, int depth, bool& split) const {
        bool st, sb;
        std::vector<zone_rect> out = cut(top, depth + 1, st);
        const std::vector<zone_rect> more = cut(bottom, depth + 1, sb);
        if (!st && !sb) return {r};
        out.insert(out.end(), more.begin(), more.end());
        split = true;
        return out;
    }

    // Rows of text (bands of avY by the boxes' centres) the boxes fill.
    int text_rows(const std::vector<zone_rect>& boxes) const {
        std::vector<int> keys;
        for (const zone_rect& z : boxes) keys.push_back(((z.y0 + z.y1) / 2) / std::max(1, avY));
        std::sort(keys.begin(), keys.end());
        return static_cast<int>(std::unique(keys.begin(), keys.end()) - keys.begin());
    }
};

}  // namespace

std::vector<zone_rect> find_column_zones(const std::vector<zone_rect>& boxes, int avX, int avY) {
    if (boxes.size() < 2 || avY <= 0) return {};
    bool split = false;
    std::vector<zone_rect> z = finder{avX, avY}.cut(boxes, 0, split);
    if (!split) return {};
    return z;
}
