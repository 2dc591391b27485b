#include "barcode/bar_group.h"

#include <algorithm>
#include <climits>
#include <iterator>

bar_candidates bar_candidates_of(std::vector<const box*> boxes) {
    bar_candidates v;
    v.boxes = std::move(boxes);
    for (std::size_t i = 0; i < v.boxes.size(); i++) v.by_place.push_back({v.boxes[i]->y0, v.boxes[i]->x0, i});
    std::sort(v.by_place.begin(), v.by_place.end());
    return v;
}

namespace {

// The candidates that may still join g in this pass, in list order from
// index done: those whose left column lies in the group's reach (a
// joining bar starts and ends within reach columns of it) and whose top
// lies within the tolerance of the band's top or of the top of the
// leftmost or rightmost bar (a bar lines up with one of these, as join
// tests), and that fit the seed.
void turns_from(const bar_candidates& bars, const bar_group& g, int reach, std::size_t done,
                std::vector<std::size_t>& turns) {
    turns.clear();
    const int lo = g.x0 - reach + 1, hi = g.x1 + reach - 1;
    int tops[3] = {g.y0, g.left_y0, g.right_y0};
    std::sort(std::begin(tops), std::end(tops));
    int next_row = INT_MIN;  // rows below it are read already
    for (const int top : tops) {
        for (int y = std::max(top - g.tol, next_row); y <= top + g.tol; y++) {
            auto it = std::lower_bound(bars.by_place.begin(), bars.by_place.end(), bar_candidates::place{y, lo, 0});
            for (; it != bars.by_place.end() && it->y0 == y && it->x0 <= hi; ++it)
                if (it->index >= done && g.fits(bars.boxes[it->index])) turns.push_back(it->index);
        }
        next_row = std::max(next_row, top + g.tol + 1);
    }
    std::sort(turns.begin(), turns.end());
}

}  // namespace

// Each pass tries the candidates in list order, as long as one joins.  A
// candidate that cannot line up with the group or lies outside its reach
// fails at its turn, so a pass tries only the others, in list order; when
// a join widens the group or moves the tops a bar lines up with, the
// candidates still to come are looked up again.
bar_group grow_group(const bar_candidates& bars, const box* seed, int bar_w) {
    bar_group g(seed, bar_w);
    const int reach = std::min(12 * g.xw, g.h / 2);
    std::vector<std::size_t> turns;
    for (bool grown = true; grown;) {
        grown = false;
        std::size_t done = 0;  // candidates before this index had their turn
        for (bool joined = true; joined;) {
            joined = false;
            turns_from(bars, g, reach, done, turns);
            for (const std::size_t i : turns) {
                done = i + 1;
                const box* o = bars.boxes[i];
                if (o == seed || !g.join(o)) continue;
                grown = joined = true;
                break;
            }
        }
    }
    return g;
}
