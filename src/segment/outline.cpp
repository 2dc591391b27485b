// Outline tracing with a Moore-neighbour walk.
//
// From each pixel the walk probes its neighbours counter-clockwise, starting
// just past the last pixel of the other class, and moves to the first one
// of the start pixel's class; it ends back at the start pixel after a full
// turn.  While walking it sums the enclosed area
// (positive around ink, negative around a hole), counts the moves and keeps
// the corners: a point that continues the straight line through the two
// before it replaces the middle one, and when the box's point store is
// full the least significant point is dropped and only every h-th move is
// considered from then on.
#include "segment/outline.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/box_geometry.h"
#include "image/light_run.h"
#include "segment/page_view.h"

namespace {

// True when p[i-1] lies on the straight segment from p[i-2] to p[i] and
// both steps point the same way, so that p[i-1] is no corner.
bool continues_straight(const outline_points::point* p, int i) {
    const int ax = p[i - 1][0] - p[i - 2][0], ay = p[i - 1][1] - p[i - 2][1];
    const int bx = p[i][0] - p[i - 1][0], by = p[i][1] - p[i - 1][1];
    return ax * by - ay * bx == 0 && ax * bx >= 0 && ay * by >= 0;
}

// The walk's pixel tests through the page view, whose reads apply the
// smoothing read.
struct view_reader {
    const page_view& v;
    bool inside(int x, int y) const { return v.inside(x, y); }
    bool dark(int x, int y) const { return v.dark(x, y); }
    long index(int, int) const { return 0; }
    long offset(direction_step) const { return 0; }
    bool dark_at(int x, int y, long) const { return v.dark(x, y); }
    void set_mark_at(int x, int y, long, int mark) const { v.set_mark(x, y, mark); }
    int width() const { return v.width; }
    int height() const { return v.height; }
    static constexpr bool table_walk = false;
    unsigned dark_neighbours(long) const { return 0; }
};

// Where each neighbour's class stands in the mask of a visit: bit
// kNeighbourBit[d] for the neighbour in direction d.  The order is that of
// the bytes on the page, row above, own row, row below, so that the eight
// classes are gathered from three loads.
constexpr int kNeighbourBit[8] = {1, 0, 3, 5, 6, 7, 4, 2};

// The same tests on the bytes themselves, without the smoothing read: a
// pixel the walk already knows to be inside is read at its byte index,
// which the walk steps along with its coordinates.  High: the threshold is
// 128 or more, which decides the form of the word test.
template <bool High>
struct byte_reader {
    unsigned char* pixels;
    int w, h;
    int below;  // a byte below this is dark: the threshold with the marks cleared
    std::uint64_t add;  // for the word test

    byte_reader(unsigned char* pixels_, int w_, int h_, int below_)
        : pixels(pixels_), w(w_), h(h_), below(below_), add(light_run_detail::light_add(std::clamp(below_, 0, 256))) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    long index(int x, int y) const { return x + static_cast<long>(y) * w; }
    long offset(direction_step d) const { return d.dx + static_cast<long>(d.dy) * w; }
    bool dark_at(int, int, long i) const { return pixels[i] < below; }
    bool dark(int x, int y) const { return inside(x, y) ? dark_at(x, y, index(x, y)) : 248 < below; }
    void set_mark_at(int, int, long i, int mark) const { pixels[i] = static_cast<unsigned char>(pixels[i] | mark); }
    int width() const { return w; }
    int height() const { return h; }
    static constexpr bool table_walk = true;
    // The mask (in the order of kNeighbourBit) of the dark neighbours of
    // a pixel away from the image's edge.  Marks never change a class:
    // they are the low bits, and below is a multiple of 8.  The eight
    // bytes are put in one word and tested at once.
    unsigned dark_neighbours(long at) const {
        std::uint64_t eight;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes from one before the pixel above, from one before
            // the pixel, and from two before the pixel below (so that no
            // load reaches past the last row).
            std::uint32_t up, row, down;
            std::memcpy(&up, pixels + at - w - 1, sizeof up);
            std::memcpy(&row, pixels + at - 1, sizeof row);
            std::memcpy(&down, pixels + at + w - 2, sizeof down);
            eight = (up & 0xFFFFFFu) | static_cast<std::uint64_t>((row & 0xFFu) | (row >> 8 & 0xFF00u)) << 24 |
                    static_cast<std::uint64_t>(down >> 8) << 40;
        } else {
            const unsigned char* up = pixels + at - w;
            const unsigned char* row = pixels + at;
            const unsigned char* down = pixels + at + w;
            const unsigned char b[8] = {up[-1], up[0], up[1], row[-1], row[1], down[-1], down[0], down[1]};
            std::memcpy(&eight, b, sizeof eight);
        }
        // A flag in the lowest bit of each byte, gathered to bits 0..7.
        const std::uint64_t flags = (light_run_detail::light_bytes<High>(eight, add) ^ light_run_detail::kHigh) >> 7;
        return static_cast<unsigned>((flags * 0x0102040810204080ull) >> 56);
    }
};

// What one visit does, found from the classes of the eight neighbours:
// from direction d0 the walk probes d0, d0 + r, d0 + 2r, ... (r = 2 -
// diagonal) and moves to the first neighbour of its class, k probes later.
// Each probe that fails turns the walk by r and adds to the area, and one
// towards the left or right neighbour marks it; the move turns the walk
// back by 2 + diagonal.  A visit whose probes find no such neighbour
// within one turn is left to the plain loop (probes 0).
struct visit_step {
    std::uint8_t probes;  // the probes made, k + 1; 0: not in the table
    std::uint8_t marks;   // bit 0: the left neighbour (direction 2) is marked, bit 1: the right one (6)
    std::int8_t area_a;   // the area grows by area_a + area_b * x
    std::int8_t area_b;
    std::uint8_t move;    // the direction of the move
    std::uint8_t next;    // the direction the next visit starts from
    std::int8_t turn;     // what the visit adds to the turn
    std::uint8_t same_way;  // 1: the move goes the way of the move that came here
};

struct visit_table {
    // [diagonal][class of the pixel][d0][the neighbours that are dark, as kNeighbourBit]
    visit_step step[2][2][8][256];
};

const visit_table& visit_steps() {
    static const visit_table table = [] {
        visit_table t{};
        for (int diagonal = 0; diagonal < 2; diagonal++) {
            const int rotation = 2 - diagonal, probes = 8 / rotation;
            for (int cls = 0; cls < 2; cls++)
                for (int d0 = 0; d0 < 8; d0++)
                    for (unsigned dark = 0; dark < 256; dark++) {
                        const unsigned mask = cls ? dark : dark ^ 0xFFu;  // the neighbours of the pixel's class
                        visit_step v{};
                        int dir = d0, a = 0, bx = 0;
                        std::uint8_t marks = 0;
                        for (int j = 0; j < probes; j++) {
                            if (mask >> kNeighbourBit[dir] & 1) {
                                v.probes = static_cast<std::uint8_t>(j + 1);
                                v.marks = marks;
                                v.area_a = static_cast<std::int8_t>(a);
                                v.area_b = static_cast<std::int8_t>(bx);
                                v.move = static_cast<std::uint8_t>(dir);
                                v.next = static_cast<std::uint8_t>((dir - diagonal + 6) & 7);
                                v.turn = static_cast<std::int8_t>(j * rotation - 2 - diagonal);
                                // A move to this pixel left the walk facing
                                // d0 = move - diagonal + 6.
                                v.same_way = dir == ((d0 + diagonal + 2) & 7);
                                break;
                            }
                            if (dir == 2) marks |= 1;
                            if (dir == 6) marks |= 2;
                            dir = (dir + rotation) & 7;
                            if (dir + diagonal == 4) a += 1, bx -= 1;
                            if (((dir + diagonal) & 7) == 0) bx += 1;
                        }
                        t.step[diagonal][cls][d0][dark] = v;
                    }
        }
        return t;
    }();
    return table;
}

// The state of a walk that the table steps along, kept in a record of its
// own so that the stepping loop holds it in registers rather than in the
// walk's frame, whose box fields any mark written may alias.
struct walk_state {
    int cx, cy, dir, turn, area, m, last_move, i;
    long at;
    long long probes_left;
    int x0, x1, y0, y1;  // the box's extent
    int written;         // the last point written, -1 for none
};

// What stays fixed while the table steps along.
struct table_limits {
    const visit_step (*table)[256];
    const long* offsets;
    outline_points::point* points;
    int s;  // the frame's first point
    int mark;
    unsigned inner_w, inner_h;
    long start_at;
    int point_cap;  // steps go on only while i is below it: 0 when only every h-th move keeps a point
    int diagonal;
};

// Steps the walk by table lookups from a visit that is ordinary (away from
// the edge and from the start, with probes to spare) while the visits after
// it are as ordinary: each stores its point, none thins them.  True when
// the walk moved on to a pixel whose visit is still to do; false when the
// current pixel is left to the plain loop.
template <bool Thinned, class Reader>
[[gnu::noinline]] bool walk_table(const Reader& img, const table_limits& l, walk_state& st) {
    // Everything the loop reads is copied into locals first: a mark is a
    // byte store, which may alias any memory the loop could otherwise keep
    // reading from.
    const Reader r = img;
    const visit_step (*const table)[256] = l.table;
    long offsets[8];
    std::copy(l.offsets, l.offsets + 8, offsets);
    outline_points::point* const points = l.points;
    const int mark = l.mark, s = l.s, point_cap = l.point_cap;
    const unsigned inner_w = l.inner_w, inner_h = l.inner_h;
    const long start_at = l.start_at;
    int cx = st.cx, cy = st.cy, dir = st.dir, turn = st.turn, area = st.area, m = st.m;
    int i = st.i, written = st.written;
    int x0 = st.x0, x1 = st.x1, y0 = st.y0, y1 = st.y1;
    long at = st.at;
    // Each step makes at most eight probes: the loop may step on while
    // m is below m_limit and more than eight probes are left.  The probes
    // themselves are counted from the turn on leaving: a step k + 1 probes
    // long turns the walk by k * rotation - 2 - diagonal.
    const long long probes_left = st.probes_left;
    const int m_limit = m + static_cast<int>(std::min<long long>((probes_left - 9) / 8, 1 << 30));
    bool moved = false;
    for (;;) {
        const visit_step& v = table[dir][r.dark_neighbours(at)];  // its fields read one by one
        if (!v.probes) break;  // the plain loop probes this pixel
        if (v.marks & 1) r.set_mark_at(cx - 1, cy, at + offsets[2], mark);
        if (v.marks & 2) r.set_mark_at(cx + 1, cy, at + offsets[6], mark);
        turn += v.turn;
        area += v.area_a + v.area_b * cx;
        cx += outline_directions[v.move].dx;
        cy += outline_directions[v.move].dy;
        at += offsets[v.move];
        dir = v.next;
        m++;
        x0 = std::min(x0, cx);
        x1 = std::max(x1, cx);
        y0 = std::min(y0, cy);
        y1 = std::max(y1, cy);
        // The next visit.
        if (!(static_cast<unsigned>(cx - 1) < inner_w && static_cast<unsigned>(cy - 1) < inner_h) ||
            at == start_at || m >= m_limit || i >= point_cap) {
            moved = true;
            break;
        }
        r.set_mark_at(cx, cy, at, mark);
        points[i][0] = cx;
        points[i][1] = cy;
        written = i;  // i never falls in this loop: the last is the farthest
        // Until a thinning, the last point is the pixel before and the one
        // before it lies behind on a straight line from it in the direction
        // of the last move: the line goes on when this move goes the same
        // way.
        if (i - s > 1 && (Thinned ? continues_straight(points, i) : v.same_way))
            points[i - 1][0] = cx, points[i - 1][1] = cy;
        else
            i++;
    }
    const int steps = m - st.m, rotation = 2 - l.diagonal;
    const long long probes = (turn - st.turn + static_cast<long long>(steps) * (2 + l.diagonal)) / rotation + steps;
    // The direction of the last move is the one the walk faces now, as the
    // move left it.
    const int last_move = steps > 0 ? (dir + l.diagonal + 2) & 7 : st.last_move;
    st = {cx, cy, dir, turn, area, m, last_move, i, at, probes_left - probes, x0, x1, y0, y1, written};
    return moved;
}

template <class Reader>
int trace(box* b, const Reader img, int x, int y, int mark, int diagonal, int start_direction) {
    if (!img.inside(x, y)) return 0;
    const bool cls = img.dark(x, y);
    const direction_step first = outline_directions[start_direction & 7];
    if (img.dark(x + first.dx, y + first.dy) == cls) {
        std::fprintf(stderr, "ERROR frame_vector: no border\n");
        return -7;
    }
    if (b->num_frames >= MaxNumFrames) return -2;

    const int k = b->num_frames++;
    const int s = k > 0 ? b->frame_end[k - 1] : 0;
    b->frame_end[k] = s;
    b->frame_area[k] = 0;
    b->frame_steps[k] = 0;

    // Room for every point the box may hold, written directly; afterwards
    // the store keeps the points up to the farthest one written.
    int reach = b->frame_points.size();
    outline_points::point* points = b->frame_points.block(MAX_FRAME_VECTORS);
    const int rotation = 2 - diagonal;
    int cx = x, cy = y, dir = start_direction & 7;
    long at = img.index(x, y);  // the byte of (cx, cy), for readers that use it
    long offsets[8];
    for (int d = 0; d < 8; d++) offsets[d] = img.offset(outline_directions[d]);
    int i = s, h = 1, m = 1, turn = 0, area = 0;
    // A guard, not a step of the walk: the walk ends when it is back at the
    // start after a full turn, and one round enters each pixel from at most
    // eight sides and probes at most eight times per visit.  Should a walk
    // ever fail to come back (a fault in the walk, or pixels that change
    // under it), it stops after twice that many probes and the frame is
    // closed where the walk stands, with the area, moves and points
    // gathered so far, instead of hanging the run.
    long long probes_left = 128LL * img.width() * img.height() + 64;
    const visit_step (*const table)[256] = visit_steps().step[diagonal][cls ? 1 : 0];
    // Columns 1 .. width - 2 and rows 1 .. height - 2 are off the edge.
    const unsigned inner_w = img.width() > 2 ? static_cast<unsigned>(img.width() - 2) : 0;
    const unsigned inner_h = img.height() > 2 ? static_cast<unsigned>(img.height() - 2) : 0;
    const long start_at = at;
    int last_move = -1;    // the direction of the move to the current pixel
    bool thinned = false;  // points of the box were dropped during this walk

    for (;;) {
        // Visit the current pixel.
        img.set_mark_at(cx, cy, at, mark);
        // Every neighbour of a pixel off the image's edge is inside it.
        bool interior = static_cast<unsigned>(cx - 1) < inner_w && static_cast<unsigned>(cy - 1) < inner_h;
        if (h == 1 || m % h == 0) {
            if (i >= MAX_FRAME_VECTORS) {
                b->frame_end[k] = i;
                thin_outline(b, 1);
                thinned = true;
                i = b->frame_end[k];
                h = (b->x1 - b->x0 + b->y1 - b->y0) / 32 + 1;
            }
            if (i < MAX_FRAME_VECTORS) {
                points[i][0] = cx;
                points[i][1] = cy;
                if (i >= reach) reach = i + 1;
                // Only points of this frame may be merged: the two before
                // its first point belong to the previous outline.
                if (i - s > 1 && continues_straight(points, i))
                    points[i - 1][0] = cx, points[i - 1][1] = cy;
                else
                    i++;
                b->frame_end[k] = i;
            }
        }
        // Probe counter-clockwise for the next pixel of the class.
        int nx = 0, ny = 0;
        // Away from the edge and from the start pixel (where the walk may
        // end between two probes), the visit is looked up, and so are the
        // visits after it while they are as ordinary: each stores its point,
        // none thins them.
        if constexpr (Reader::table_walk) {
            if (interior && at != start_at && probes_left > 8) {
                walk_state state{cx, cy, dir, turn, area, m, last_move, i, at, probes_left,
                                 b->x0, b->x1, b->y0, b->y1, -1};
                const table_limits limits{table, offsets, points, s, mark, inner_w, inner_h, start_at,
                                          h == 1 ? MAX_FRAME_VECTORS : 0, diagonal};
                const bool moved = thinned ? walk_table<true>(img, limits, state) : walk_table<false>(img, limits, state);
                cx = state.cx, cy = state.cy, dir = state.dir, turn = state.turn, area = state.area, m = state.m;
                last_move = state.last_move, i = state.i, at = state.at, probes_left = state.probes_left;
                b->x0 = state.x0, b->x1 = state.x1, b->y0 = state.y0, b->y1 = state.y1;
                b->frame_end[k] = i;
                if (state.written >= reach) reach = state.written + 1;
                if (moved) continue;
            }
        }
        // Otherwise probe one neighbour after the other.
        for (;;) {
            if ((cx == x && cy == y && std::abs(turn) > 7) || --probes_left < 0) {
                b->frame_area[k] = area;
                b->frame_steps[k] = m - 1;
                b->frame_points.fit(reach);
                if (i - s > 1) {  // the last point repeats the start
                    b->frame_end[k] = i - 1;
                    return m - 1;
                }
                return m;
            }
            const direction_step step = outline_directions[dir];
            nx = cx + step.dx;
            ny = cy + step.dy;
            if ((interior || img.inside(nx, ny)) && img.dark_at(nx, ny, at + offsets[dir]) == cls) break;
            // The white pixel beside a vertical stretch of the border gets
            // the mark too, so the scan sees that this edge is traced.
            if (step.dy == 0 && nx >= 0 && nx < img.width()) img.set_mark_at(nx, ny, at + offsets[dir], mark);
            dir = (dir + rotation) & 7;
            turn += rotation;
            if (dir + diagonal == 4) area += 1 - cx;
            if (((dir + diagonal) & 7) == 0) area += cx;
        }
        // Move, and turn back so that the next probe starts outside.
        last_move = dir;
        at += offsets[dir];
        dir = (dir - diagonal + 6) & 7;
        turn -= 2 + diagonal;
        m++;
        if (nx < b->x0) b->x0 = nx;
        if (nx > b->x1) b->x1 = nx;
        if (ny < b->y0) b->y0 = ny;
        if (ny > b->y1) b->y1 = ny;
        cx = nx;
        cy = ny;
    }
}

}  // namespace

int frame_vector(box* b, int x, int y, int threshold, int mark, int diagonal, int start_direction) {
    const page_view img(b->image, threshold);
    if (img.filtered) return trace(b, view_reader{img}, x, y, mark, diagonal, start_direction);
    const int below = (threshold + 7) & ~7;
    if (std::clamp(below, 0, 256) >= 128)
        return trace(b, byte_reader<true>(img.pixels, img.width, img.height, below), x, y, mark, diagonal,
                     start_direction);
    return trace(b, byte_reader<false>(img.pixels, img.width, img.height, below), x, y, mark, diagonal,
                 start_direction);
}

int frame_vector_through_view(box* b, int x, int y, int threshold, int mark, int diagonal, int start_direction) {
    const page_view img(b->image, threshold);
    return trace(b, view_reader{img}, x, y, mark, diagonal, start_direction);
}
