// Picture marking.  A box at least four average characters wide or high is
// a picture unless at least five boxes (itself included) of similar height
// stand in its row: large type set in a row keeps its code, a lone blot
// does not.
//
// The row test is answered from an index of the boxes by height class and
// top row, so a page with many large boxes costs about n log n instead of
// a pass over all boxes for each large one.
#include "layout/pictures.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/box.h"
#include "layout/averages.h"

namespace {

constexpr int kRowCompany = 5;  // boxes in a row that make large type text

// Height class of a box: bit length of h + 1, so the class of any O with
// hB <= 2 hO and hO <= 2 hB lies within one of the class of B.
int height_class(int h) {
    int c = 0;
    for (unsigned v = static_cast<unsigned>(h) + 1; v > 1; v >>= 1) c++;
    return c;
}

struct row_index {
    // Per height class, the boxes sorted by top row.
    std::vector<std::vector<box*>> by_class;

    explicit row_index(const std::vector<box*>& boxes) {
        for (box* b : boxes) {
            const int c = height_class(std::max(0, b->y1 - b->y0));
            if (static_cast<int>(by_class.size()) <= c) by_class.resize(c + 1);
            by_class[c].push_back(b);
        }
        for (auto& v : by_class)
            std::stable_sort(v.begin(), v.end(), [](const box* a, const box* b) { return a->y0 < b->y0; });
    }

    // Number of non-picture boxes of similar height and row as b, b
    // included, counted up to limit.
    int row_company(const box* b, int limit) const {
        const int hB = b->y1 - b->y0;
        const int g = (hB + 1) / 2;
        const int lo = height_class(std::max(0, (hB + 1) / 2)) - 1;
        const int hi = height_class(std::max(0, 2 * hB)) + 1;
        int n = 0;
        for (int c = std::max(0, lo); c <= hi && c < static_cast<int>(by_class.size()); c++) {
            const auto& v = by_class[c];
            auto it = std::lower_bound(v.begin(), v.end(), b->y0 - g,
                                       [](const box* o, int y) { return o->y0 < y; });
            for (; it != v.end() && (*it)->y0 <= b->y0 + g; ++it) {
                const box* o = *it;
                if (o->c == PICTURE) continue;
                const int hO = o->y1 - o->y0;
                if (2 * hB < hO || 2 * hO < hB) continue;
                if (o->y1 < b->y1 - g || o->y1 > b->y1 + g) continue;
                if (++n >= limit) return n;
            }
        }
        return n;
    }
};

}  // namespace

int mark_pictures(job* j) {
    if (j->nC == 0) {
        if (j->verbose) fprintf(stderr, "# detect L%d Warning: numC=0\n", 898);
        return -1;
    }
    j->avY = (j->nC / 2 + j->sumY) / j->nC;
    j->avX = (j->nC / 2 + j->sumX) / j->nC;
    if (j->verbose) fprintf(stderr, "# detect L%d pictures, frames, mXmY= %d %d ... ", 907, j->avX, j->avY);

    std::vector<box*> boxes;
    for (list_walk w(&j->box_list); w.more(); w.next()) boxes.push_back(static_cast<box*>(w.data()));
    const row_index index(boxes);

    int pictures = 0;
    for (box* b : boxes) {
        if (b->c == PICTURE) continue;
        if (b->x1 - b->x0 < 4 * j->avX && b->y1 - b->y0 < 4 * j->avY) continue;
        // Boxes marked earlier in this loop no longer count as company.
        if (index.row_company(b, kRowCompany) < kRowCompany) {
            b->c = PICTURE;
            pictures++;
        }
    }
    if (j->verbose) fprintf(stderr, " %d - boxes %d\n", pictures, j->nC - pictures);
    compute_averages();
    return 0;
}
