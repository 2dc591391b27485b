// Growing a group of bars from a seed bar: the bars of one barcode stand
// side by side with a common top and bottom.  detect_barcode grows a group
// from every candidate seed; the group gathers the candidates within its
// reach that line up with it, pass after pass, as long as one joins.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/box.h"

// A group of bars grown from a seed bar.
struct bar_group {
    int h, w, xw;   // the seed's height, bar width and width + 1
    int tol;        // vertical tolerance of the tops
    int x0, x1;     // extent
    int y0, y1;     // band common to the bars
    int left_y0, left_y1, right_y0, right_y1;  // of the leftmost and rightmost bar
    int bars = 1;
    std::vector<const box*> members;  // the bars that joined the seed

    explicit bar_group(const box* s, int bar_w)
        : h(s->y1 - s->y0 + 1), w(bar_w), xw(s->x1 - s->x0 + 2), tol(h / 16 + 3), x0(s->x0), x1(s->x1),
          y0(s->y0), y1(s->y1), left_y0(s->y0), left_y1(s->y1), right_y0(s->y0), right_y1(s->y1) {}

    bool aligned(const box* o, int top, int bottom) const {
        return std::abs(o->y0 - top) <= tol && std::abs(o->y1 - bottom) < h / 2;
    }
    bool in_band(const box* o) const { return aligned(o, y0, y1); }

    // Adds o, one of the possible bars (see possible_bars), when it is a bar
    // of the group that widens it.  The tests are pure, so the cheapest
    // and most selective, the reach, comes first.
    bool reaches(int ox0, int ox1) const {
        return ox0 > x0 - 12 * xw && ox1 < x1 + 12 * xw && ox0 > x0 - h / 2 && ox1 < x1 + h / 2;
    }
    // Tall and narrow enough beside the seed: the test of join that does
    // not change as the group grows.
    bool fits(const box* o) const {
        const int oh = o->y1 - o->y0, ow = o->x1 - o->x0;  // height and width, minus 1
        return oh > 19 && oh > 4 * w && ow < 4 * h;
    }
    bool join(const box* o) {
        if (!reaches(o->x0, o->x1)) return false;
        const int oh = o->y1 - o->y0;
        if (!fits(o)) return false;
        if (!(in_band(o) || (o->x0 <= x0 && aligned(o, left_y0, left_y1)) ||
              (o->x0 >= x1 && aligned(o, right_y0, right_y1))))
            return false;
        if (o->x1 > x1) {
            right_y0 = o->y0, right_y1 = o->y1;
            if (o->x0 < x0) left_y0 = o->y0, left_y1 = o->y1;
        } else if (o->x0 < x0) {
            left_y0 = o->y0, left_y1 = o->y1;
        } else {
            return false;
        }
        x0 = std::min(x0, o->x0);
        x1 = std::max(x1, o->x1);
        if (4 * oh > 3 * (y1 - y0)) {
            y0 = std::max(y0, o->y0);
            y1 = std::min(y1, o->y1);
        }
        ++bars;
        members.push_back(o);
        return true;
    }
};

// The boxes that may join a group, in list order, and kept by their top
// row and left column too: on a page of text there are thousands of them
// in every row and column, and a group reaches only the few beside it.
struct bar_candidates {
    struct place {
        int y0, x0;
        std::size_t index;
        auto operator<=>(const place&) const = default;
    };
    std::vector<const box*> boxes;
    std::vector<place> by_place;  // sorted by top row, then left column
};

bar_candidates bar_candidates_of(std::vector<const box*> boxes);

// The group grown from seed (bar width bar_w) over the candidates.
bar_group grow_group(const bar_candidates& bars, const box* seed, int bar_w);
