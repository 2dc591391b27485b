// Dot fields: a dot of a halftone screen has dots of its own size around
// it at the screen pitch, two or more above, below, left and right.
// Punctuation, i dots and accents have at most a neighbour or two, on one
// line, so the four-sided test leaves text alone; noise specks are too
// sparse to pass it.  The dots along the border of a field lack neighbours
// on one side: they go with the field when two of its dots lie next to
// them.
#include "segment/dot_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Larger components are characters, glyph parts or merged screen blobs.
constexpr int max_dot_size = 8;
// Neighbours needed around an inner dot, and inner dots around an edge dot.
constexpr int inner_neighbours = 6;
constexpr int per_side = 2;
constexpr int edge_neighbours = 1;

int dot_size(const box* b) { return std::max(b->x1 - b->x0 + 1, b->y1 - b->y0 + 1); }

bool is_dot(const box* b) {
    return b->c != PICTURE && b->num_frames > 0 && b->frame_area[0] >= 0 && dot_size(b) <= max_dot_size;
}

// The reach of a dot: the next dots of a screen lie one pitch away on the
// diagonals and 1.4 pitches along the axes; a pitch is at most about two
// and a half dot sizes in the lightest tints.
int reach(const box* b) { return 3 * dot_size(b) + 3; }

// The dots of one screen differ by a pixel or so; an i dot or a full stop
// next to a shaded cell is clearly larger than the screen's dots.
bool similar(const box* a, const box* b) {
    const int sa = dot_size(a), sb = dot_size(b);
    return sa <= sb + sb / 2 + 1 && sb <= sa + sa / 2 + 1;
}

}  // namespace

std::vector<char> find_dot_fields(const box_table& t) {
    const int n = t.size();
    std::vector<char> dot(n, 0), inner(n, 0);
    std::vector<int> dots;
    for (int id = 0; id < n; id++)
        if (t.alive[id] && is_dot(t.boxes[id])) dots.push_back(id);
    if (dots.size() < 5) return dot;
    // A screen's dots are solid; a letter of small print as small as they
    // often has a hole (o, e, a, d, b, p, q, g), traced as a box of its own
    // inside it.  Such letters are no dots, and without them the lines of
    // small print no longer pass for a screen.
    {
        std::vector<const box*> holes;
        for (int id = 0; id < n; id++) {
            const box* b = t.boxes[id];
            if (t.alive[id] && b->num_frames > 0 && b->frame_area[0] < 0 && dot_size(b) <= max_dot_size)
                holes.push_back(b);
        }
        if (!holes.empty()) {
            std::sort(holes.begin(), holes.end(), [](const box* a, const box* b) { return a->x0 < b->x0; });
            std::vector<int> solid;
            for (int id : dots) {
                const box* b = t.boxes[id];
                auto it = std::lower_bound(holes.begin(), holes.end(), b->x0,
                                           [](const box* h, int x) { return h->x0 < x; });
                bool holed = false;
                for (; it != holes.end() && (*it)->x0 <= b->x1 && !holed; ++it)
                    holed = (*it)->x1 <= b->x1 && (*it)->y0 >= b->y0 && (*it)->y1 <= b->y1;
                if (!holed) solid.push_back(id);
            }
            dots.swap(solid);
            if (dots.size() < 5) return dot;
        }
    }

    int x_min = t.boxes[dots[0]]->x0, x_max = x_min, y_min = t.boxes[dots[0]]->y0, y_max = y_min;
    for (int id : dots) {
        const box* b = t.boxes[id];
        x_min = std::min(x_min, b->x0), x_max = std::max(x_max, b->x1);
        y_min = std::min(y_min, b->y0), y_max = std::max(y_max, b->y1);
    }
    box_grid g = make_grid(x_min, y_min, x_max, y_max, static_cast<int>(dots.size()), 4 * max_dot_size);
    for (int id : dots) {
        const box* b = t.boxes[id];
        grid_insert(g, b->x0, b->y0, b->x0, b->y0, id);
    }
    auto centre2 = [&](const box* b, int& x, int& y) { x = b->x0 + b->x1, y = b->y0 + b->y1; };

    // Calls f(other) for every similar dot whose centre lies within reach.
    auto neighbours = [&](int id, auto f) {
        const box* b = t.boxes[id];
        const int r = reach(b);
        int cx, cy;
        centre2(b, cx, cy);
        grid_visit(g, b->x0 - r - max_dot_size, b->y0 - r - max_dot_size, b->x1 + r, b->y1 + r, [&](int o) {
            if (o == id) return true;
            const box* q = t.boxes[o];
            int ox, oy;
            centre2(q, ox, oy);
            if (std::abs(ox - cx) > 2 * r || std::abs(oy - cy) > 2 * r || !similar(b, q)) return true;
            f(o, ox - cx, oy - cy);
            return true;
        });
    };

    for (int id : dots) {
        int count = 0, left = 0, right = 0, up = 0, down = 0;
        // A side counts only a dot size or more away (centres in half
        // pixels): dots of one text line differ a pixel or two in height.
        const int s2 = 2 * dot_size(t.boxes[id]);
        neighbours(id, [&](int, int dx, int dy) {
            count++;
            left += dx <= -s2, right += dx >= s2, up += dy <= -s2, down += dy >= s2;
        });
        if (count >= inner_neighbours && std::min({left, right, up, down}) >= per_side) inner[id] = dot[id] = 1;
    }
    // Grow the fields over the dots next to them: the border of a field,
    // and dots whose neighbours merged into the letters printed over the
    // screen.  Each round only adds dots, so the growth ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (int id : dots) {
            if (dot[id]) continue;
            int count = 0;
            neighbours(id, [&](int o, int, int) { count += dot[o]; });
            if (count >= edge_neighbours) dot[id] = 1, grew = true;
        }
    }
    return dot;
}

int remove_dot_fields(job* j, box_table& t) {
    const std::vector<char> dot = find_dot_fields(t);
    int removed = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!dot[id]) continue;
        box* b = t.boxes[id];
        for (int y = b->y0; y <= b->y1; y++)
            for (int x = b->x0; x <= b->x1; x++) change_pixel(&j->page, x, y, 0, 248);
        j->nC--;
        j->sumX -= b->x1 - b->x0 + 1;
        j->sumY -= b->y1 - b->y0 + 1;
        delete_box(t, id);
        removed++;
    }
    if (removed && j->verbose) std::fprintf(stderr, "# dot fields: %d screen dots removed, nC= %d\n", removed, j->nC);
    return removed;
}
