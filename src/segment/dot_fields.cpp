// Dot fields: a dot of a halftone screen has dots of its own size around
// it at the screen pitch, two or more above, below, left and right.
// Punctuation, i dots and accents have at most a neighbour or two, on one
// line, so the four-sided test leaves text alone; noise specks are too
// sparse to pass it.  The dots along the border of a field lack neighbours
// on one side: they go with the field when a dot of it lies next to them.
// Small print at low resolution has letters as small as screen dots, with
// lines above and below in reach; only marks of a screen's shapes count as
// dots, so that such letters make no field.
#include "segment/dot_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "segment/component_ink.h"

namespace {

// Larger components are characters, glyph parts or merged screen blobs.
constexpr int max_dot_size = 8;
// Neighbours needed around an inner dot, and inner dots around an edge dot.
constexpr int inner_neighbours = 6;
constexpr int per_side = 2;
constexpr int edge_neighbours = 1;
// The shortest stem that the hairlines of a small serif letter leave: the
// x height of 6 pt at 150 dpi.  Shorter bars are the slivers of screen
// dots that a rule cuts off.
constexpr int min_stem = 6;
// Screen dots touching at their corners, as in the darker parts of a
// tint, make one component of up to this many dots.
constexpr int max_merged = 4;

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

// The ink of a small box as a mask, each pixel labelled with the
// 4-connected part it belongs to (1, 2, ...; 0 is paper).
struct dot_mask {
    int w = 0, h = 0, parts = 0;
    std::vector<int> label;
};

dot_mask mask_of(pix* p, const box* b, int threshold) {
    dot_mask m;
    m.w = b->x1 - b->x0 + 1, m.h = b->y1 - b->y0 + 1;
    m.label.assign(static_cast<std::size_t>(m.w) * m.h, 0);
    for (int c : trace_ink(p, b, threshold).cells) m.label[(c / p->width - b->y0) * m.w + (c % p->width - b->x0)] = -1;
    for (int start = 0; start < m.w * m.h; start++) {
        if (m.label[start] != -1) continue;
        m.parts++;
        std::vector<int> stack{start};
        m.label[start] = m.parts;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            const int x = i % m.w, y = i / m.w;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& q : next) {
                if (q[0] < 0 || q[1] < 0 || q[0] >= m.w || q[1] >= m.h) continue;
                const int k = q[1] * m.w + q[0];
                if (m.label[k] == -1) m.label[k] = m.parts, stack.push_back(k);
            }
        }
    }
    return m;
}

// The shape of one part of a mask (0: all of the ink): its box, its pixel
// count, whether every row and every column crosses it at most once, and
// how its runs go along its longer side.
struct part_shape {
    int w = 0, h = 0, black = 0;
    bool convex = true;
    bool straight = true;  // the runs' starts and ends move one way only
    int shift = 0;         // how far the middle of the runs moves, in half pixels
};

part_shape shape_of(const dot_mask& m, int part) {
    auto in = [&](int x, int y) {
        const int v = m.label[y * m.w + x];
        return part ? v == part : v != 0;
    };
    part_shape s;
    int x0 = m.w, x1 = -1, y0 = m.h, y1 = -1;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
            if (in(x, y)) s.black++, x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    s.w = x1 - x0 + 1, s.h = y1 - y0 + 1;
    // Runs across the longer side: rows of an upright part, columns of a
    // flat one.
    const bool upright = s.h >= s.w;
    const int along = upright ? s.h : s.w, across = upright ? s.w : s.h;
    auto at = [&](int i, int k) { return upright ? in(x0 + k, y0 + i) : in(x0 + i, y0 + k); };
    int first = 0, last = 0, up = 0, down = 0;
    for (int i = 0, prev_a = 0, prev_b = 0; i < along; i++) {
        int runs = 0, a = -1, b = -1;
        for (int k = 0; k < across; k++)
            if (at(i, k)) {
                runs += k == 0 || !at(i, k - 1);
                if (a < 0) a = k;
                b = k;
            }
        s.convex = s.convex && runs == 1;
        if (i > 0) {
            up += a > prev_a || b > prev_b;
            down += a < prev_a || b < prev_b;
        }
        if (i == 0) first = a + b;
        last = a + b;
        prev_a = a, prev_b = b;
    }
    for (int k = 0; k < across; k++) {
        int runs = 0;
        for (int i = 0; i < along; i++) runs += at(i, k) && (i == 0 || !at(i - 1, k));
        s.convex = s.convex && runs <= 1;
    }
    s.straight = !(up && down);
    s.shift = std::abs(last - first);
    return s;
}

// A blob: at most twice as long as wide (or three pixels long), filling
// half its box or more, crossed once by every row and column (a round or
// square screen dot, two dots merged side by side, a sliver of a dot).
bool blob(const part_shape& s) {
    const int longer = std::max(s.w, s.h);
    return s.convex && (longer <= 2 * std::min(s.w, s.h) || longer <= 3) && 2 * s.black >= s.w * s.h;
}

// Whether a small box has the shape of a screen mark: a round dot, a few
// dots merged at their corners, the dash of a broken hatch (a short straight
// stroke at a slant) or the sliver of a dot that a rule cut off.  A letter
// of small print as small as a screen dot is drawn in strokes that turn:
// n, u, h, c, s, v, x, z and w cross some row or column twice, and the
// pieces that thin hairlines leave of a serif letter at low resolution
// are curves (the sides of o, c, e) and upright stems, which no screen
// makes.  The letters that pass (r, i dots, full stops) are too few to
// make a field.
bool screen_shaped(pix* p, const box* b, int threshold) {
    const dot_mask m = mask_of(p, b, threshold);
    const part_shape all = shape_of(m, 0);
    if (blob(all)) return true;
    if (m.parts >= 2 && m.parts <= max_merged) {
        bool dots = true;
        for (int k = 1; k <= m.parts && dots; k++) {
            const part_shape s = shape_of(m, k);
            dots = s.black >= 3 && blob(s);
        }
        if (dots) return true;
    }
    if (!all.convex) return false;
    // Short marks are too small to tell a curve from a dot cut in half.
    if (std::max(all.w, all.h) < min_stem) return true;
    const bool slanted = all.shift >= 3;
    return all.straight && slanted;
}

}  // namespace

std::vector<char> find_dot_fields(const box_table& t, int threshold) {
    const int n = t.size();
    std::vector<char> dot(n, 0), inner(n, 0);
    std::vector<int> dots;
    for (int id = 0; id < n; id++)
        if (t.alive[id] && is_dot(t.boxes[id]) && screen_shaped(t.boxes[id]->image, t.boxes[id], threshold))
            dots.push_back(id);
    if (dots.size() < 5) return dot;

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
    const std::vector<char> dot = find_dot_fields(t, j->thresholdValue);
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
