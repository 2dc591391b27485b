#include "barcode/bar_group.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <queue>

bar_candidates bar_candidates_of(std::vector<const box*> boxes) {
    bar_candidates v;
    v.boxes = std::move(boxes);
    for (std::size_t i = 0; i < v.boxes.size(); i++) v.by_left.emplace_back(v.boxes[i]->x0, i);
    std::sort(v.by_left.begin(), v.by_left.end());
    return v;
}

// Each pass tries the candidates in list order, as long as one joins.  A
// candidate whose left column lies outside the group's reach fails at its
// turn, so a pass tries only those inside, in list order; when a join
// widens the group, the candidates it brings into reach are tried in the
// same pass if their turn is still to come.
bar_group grow_group(const bar_candidates& bars, const box* seed, int bar_w) {
    bar_group g(seed, bar_w);
    const int reach = std::min(12 * g.xw, g.h / 2);  // a joining bar starts and ends within it
    // The marks of the candidates brought into reach, cleared after each
    // round where they were set: a page has thousands of candidates and
    // as many seeds, and clearing them all for every seed grows with the
    // square of the page.
    static std::vector<char> queued;
    static std::vector<std::size_t> marked;
    if (queued.size() < bars.boxes.size()) queued.assign(bars.boxes.size(), 0);
    for (bool grown = true; grown;) {
        grown = false;
        for (const std::size_t i : marked) queued[i] = 0;
        marked.clear();
        std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> turns;
        std::size_t done = 0;  // candidates before this index had their turn
        auto bring = [&](long lo, long hi) {  // left columns lo..hi come into reach
            auto it = std::lower_bound(bars.by_left.begin(), bars.by_left.end(),
                                       std::pair<int, std::size_t>(static_cast<int>(std::max<long>(lo, INT_MIN)), 0));
            // A candidate that does not fit the seed fails at its turn in
            // every pass: it does not take one.
            for (; it != bars.by_left.end() && it->first <= hi; ++it)
                if (!queued[it->second] && g.fits(bars.boxes[it->second])) {
                    queued[it->second] = 1;
                    marked.push_back(it->second);
                    if (it->second >= done) turns.push(it->second);
                }
        };
        bring(static_cast<long>(g.x0) - reach + 1, static_cast<long>(g.x1) + reach - 1);
        while (!turns.empty()) {
            const std::size_t i = turns.top();
            turns.pop();
            done = i + 1;
            const box* o = bars.boxes[i];
            const int x0 = g.x0, x1 = g.x1;
            if (o == seed || !g.join(o)) continue;
            grown = true;
            if (g.x0 < x0) bring(static_cast<long>(g.x0) - reach + 1, static_cast<long>(x0) - reach);
            if (g.x1 > x1) bring(static_cast<long>(x1) + reach, static_cast<long>(g.x1) + reach - 1);
        }
    }
    for (const std::size_t i : marked) queued[i] = 0;
    marked.clear();
    return g;
}

