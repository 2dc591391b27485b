// The measures of stem_probes.h that are more than a probe call.
#include "rules/stem_probes.h"

#include <algorithm>
#include <vector>

namespace stem {

// Depth-first flood fill over the black pixels from a, ending as soon as b is popped.
bool joined_within(const glyph_view& g, int xa, int ya, int xb, int yb) {
    const int x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    if (x0 < 0 || y0 < 0 || x1 > g.dx || y1 > g.dy) return false;
    if (!g.black(xa, ya) || !g.black(xb, yb)) return false;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    // A pixel is stored as column plus row times w, relative to x0, y0: with w = 5, column 3 of
    // row 2 is 13, and 13 % 5 and 13 / 5 give them back.
    std::vector<int> todo{(xa - x0) + (ya - y0) * w};
    seen[todo[0]] = 1;
    while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        const int x = at % w + x0, y = at / w + y0;
        if (x == xb && y == yb) return true;
        // Clamping to the rectangle keeps k inside seen.
        for (int ny = std::max(y0, y - 1); ny <= std::min(y1, y + 1); ny++)
            for (int nx = std::max(x0, x - 1); nx <= std::min(x1, x + 1); nx++) {
                const int k = (nx - x0) + (ny - y0) * w;
                if (!seen[k] && g.black(nx, ny)) {
                    // Marked when pushed, so no pixel is queued twice.
                    seen[k] = 1;
                    todo.push_back(k);
                }
            }
    }
    // Ink that connects only by a detour outside the rectangle ends here too.
    return false;
}

}  // namespace stem
