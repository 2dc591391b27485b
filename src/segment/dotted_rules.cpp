// Dotted rules.  A mark of a rule is small (at most 0.6 text heights
// long, or 6 pixels), its next mark along the rule is of its size, on its
// axis (the centres differ by at most a third of the mark's size across),
// at least half its length and at most five sizes away, and nothing lies
// between the two.  The letters of a word stand closer than half their
// width.  A chain of at least six such marks whose pitch is even (the
// widest at most half as wide again as the narrowest, plus two pixels) is
// a rule.  Text does not make such chains: full stops and i dots stand
// between letters, an ellipsis has three dots, and the dots of a line of
// text are unevenly spaced.
#include "segment/dotted_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr double mark_share = 0.6;  // longest side of a mark, of the text height
constexpr int min_marks = 6;

bool similar(const box* a, const box* b) {
    const int wa = a->x1 - a->x0 + 1, wb = b->x1 - b->x0 + 1;
    const int ha = a->y1 - a->y0 + 1, hb = b->y1 - b->y0 + 1;
    return wa <= wb + wb / 2 + 1 && wb <= wa + wa / 2 + 1 && ha <= hb + hb / 2 + 1 && hb <= ha + ha / 2 + 1;
}

// Coordinates along (u) and across (v) a rule of the given direction.
struct axis {
    bool vertical;
    int u0(const box* b) const { return vertical ? b->y0 : b->x0; }
    int u1(const box* b) const { return vertical ? b->y1 : b->x1; }
    int v0(const box* b) const { return vertical ? b->x0 : b->y0; }
    int v1(const box* b) const { return vertical ? b->x1 : b->y1; }
};

}  // namespace

std::vector<char> find_dotted_rules(const box_table& t, const text_measures& m) {
    const int n = t.size();
    std::vector<char> rule(n, 0);
    if (m.height <= 0) return rule;
    const int max_mark = std::max(6, static_cast<int>(mark_share * m.height));
    std::vector<char> mark(n, 0);
    int marks = 0;
    for (int id = 0; id < n; id++) {
        if (!t.alive[id] || !non_text_candidate(t.boxes[id]) || t.boxes[id]->c == PICTURE) continue;
        const box* b = t.boxes[id];
        if (std::max(b->x1 - b->x0, b->y1 - b->y0) + 1 <= max_mark) mark[id] = 1, marks++;
    }
    if (marks < min_marks) return rule;
    box_grid all = make_grid_for(t);
    for (int id = 0; id < n; id++)
        if (t.alive[id]) grid_insert(all, t.boxes[id]->x0, t.boxes[id]->y0, t.boxes[id]->x1, t.boxes[id]->y1, id);

    for (const axis a : {axis{false}, axis{true}}) {
        // next[id]: the next mark along the rule, or -1.
        std::vector<int> next(n, -1), prev_count(n, 0);
        for (int id = 0; id < n; id++) {
            if (!mark[id]) continue;
            const box* b = t.boxes[id];
            const int size = std::max(a.u1(b) - a.u0(b), a.v1(b) - a.v0(b)) + 1;
            const int reach = 5 * size + 2;
            const int vc2 = a.v0(b) + a.v1(b);
            int best = -1, best_u = 0;
            auto consider = [&](int o) {
                if (o == id || !t.alive[o]) return true;
                const box* q = t.boxes[o];
                if (a.u0(q) <= a.u1(b) || a.u0(q) > a.u1(b) + reach) return true;
                if (a.v1(q) >= a.v0(b) - size && a.v0(q) <= a.v1(b) + size && (best < 0 || a.u0(q) < best_u)) {
                    // The nearest box ahead on the axis: it must be a like mark.
                    best = o, best_u = a.u0(q);
                }
                return true;
            };
            if (a.vertical)
                grid_visit(all, b->x0 - size, b->y1 + 1, b->x1 + size, b->y1 + reach, consider);
            else
                grid_visit(all, b->x1 + 1, b->y0 - size, b->x1 + reach, b->y1 + size, consider);
            if (best < 0 || !mark[best]) continue;
            const box* q = t.boxes[best];
            if (!similar(b, q) || 3 * std::abs(a.v0(q) + a.v1(q) - vc2) > 2 * size) continue;
            if (2 * (a.u0(q) - a.u1(b) - 1) < a.u1(b) - a.u0(b) + 1) continue;
            next[id] = best;
            prev_count[best]++;
        }
        for (int id = 0; id < n; id++) {
            if (!mark[id] || prev_count[id] != 0 || next[id] < 0) continue;
            // The chain is cut where the pitch changes (a mark lost under a
            // chart's curve, a letter close to the rule's end); every even
            // stretch of six marks or more is a rule.
            std::vector<int> run{id};
            int lo = 1 << 30, hi = 0;
            auto finish = [&]() {
                if (static_cast<int>(run.size()) >= min_marks)
                    for (int k : run) rule[k] = 1;
            };
            for (int k = id; next[k] >= 0; k = next[k]) {
                const int gap = a.u0(t.boxes[next[k]]) - a.u0(t.boxes[k]);
                const int l = std::min(lo, gap), h = std::max(hi, gap);
                if (h > l + l / 2 + 2) {
                    finish();
                    run = {k};
                    lo = gap, hi = gap;
                } else {
                    lo = l, hi = h;
                }
                run.push_back(next[k]);
            }
            finish();
        }
    }
    return rule;
}
