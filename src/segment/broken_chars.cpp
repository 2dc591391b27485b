// glue_broken_chars: fragments lower than half the line height are merged
// into the box of their line whose centre is nearest (an i dot into its
// stem, a broken-off part of a letter into the rest); a stroke detached on
// the left at the top and a stem broken at the base line are drawn
// together again and merged.
//
// Partners are only ever boxes of the same text line, so each line's boxes
// are kept in the order of their columns beside the list; the searches
// then cost the boxes near the place they look at, not a line or a page,
// and take the same box a walk over the whole list would.
#include "segment/broken_chars.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "core/box_geometry.h"
#include "layout/slant.h"
#include "main/job.h"
#include "main/progress.h"
#include "rules/probes.h"
#include "segment/box_index.h"
#include "segment/line_order.h"
#include "segment/repair.h"

namespace {

int width(const box* b) { return b->x1 - b->x0 + 1; }
int height(const box* b) { return b->y1 - b->y0 + 1; }

struct box_rect {
    int x0, x1, y0, y1;
};

struct glue_pass {
    job* j;
    pix* p;
    int cs;
    box_table t;
    std::unordered_map<int, std::vector<int>> by_line;  // ids in list order
    // The live boxes of each line by their columns, when the pass keeps
    // them (the searches then use it, and read the boxes' own rectangles).
    line_order* order = nullptr;
    // The stem as it was before a dot was glued to it: the second dot of
    // an umlaut is tested against the stem, not against stem and first dot.
    std::unordered_map<int, box_rect> stem_before_dot;
    int glued = 0, found = 0, rest = 0;
};

// What the gluing tests read of a box: its rectangle and guide lines.  On
// a slanted line the rectangle is that of the ink sheared upright, so that
// the two dots of a colon, the leaning halves of a letter and a dot beside
// its stem stand as an upright face has them.
struct glue_shape {
    int x0, x1, y0, y1;
    int m1, m2, m3, m4;
};

glue_shape shape_of(const box* b) { return {b->x0, b->x1, b->y0, b->y1, b->m1, b->m2, b->m3, b->m4}; }

int width(const glue_shape& b) { return b.x1 - b.x0 + 1; }
int height(const glue_shape& b) { return b.y1 - b.y0 + 1; }

// The box of b's line, at least as wide or as high as b, whose centre is
// nearest to b's left edge; the first in list order on ties.  -1 if none.
// shape gives what the tests read of a box id.
template <typename Shape>
int find_partner(const glue_pass& g, int id, const Shape& shape) {
    const box* bb = g.t.boxes[id];
    if (bb->line < 0) return -1;
    if (g.order) {
        return nearest_centre(*g.order, bb->line, 2L * bb->x0, [&](int o_id) {
            const box* o = g.t.boxes[o_id];
            return o_id != id && o->c != PICTURE && !(o->x1 - o->x0 < bb->x1 - bb->x0 && o->y1 - o->y0 < bb->y1 - bb->y0);
        });
    }
    auto it = g.by_line.find(bb->line);
    if (it == g.by_line.end()) return -1;
    const glue_shape b = shape(id);
    int best = -1;
    long best_dist = 0;
    for (int o_id : it->second) {
        if (o_id == id || !g.t.alive[o_id]) continue;
        if (g.t.boxes[o_id]->c == PICTURE) continue;
        const glue_shape o = shape(o_id);
        if (o.x1 - o.x0 < b.x1 - b.x0 && o.y1 - o.y0 < b.y1 - b.y0) continue;
        const long dist = std::labs(static_cast<long>(o.x0) + o.x1 - 2L * b.x0);
        if (best < 0 || dist < best_dist) {
            best = o_id;
            best_dist = dist;
        }
    }
    return best;
}

// An i dot or accent above its stem, within g columns of it (half a
// character width on the page, for the lean of italic dots).
bool dot_fits(int g, const glue_shape& b, const glue_shape& p, int l) {
    return b.x0 <= p.x1 + g && b.x1 >= p.x0 - g && (b.y1 < p.y0 || b.x0 < p.x1) &&
           3 * (b.y1 - p.y0) <= 2 * (p.y1 - p.y0) && width(p) < 8 * (b.x1 - b.x0) + 8 && height(p) < 10 * l + 10;
}

bool general_fits(const glue_shape& b, const glue_shape& p, int l) {
    if (2 * p.x1 < b.x0 + b.x1 || p.x0 > b.x1) return false;
    const int m1 = b.m1, m2 = b.m2, m3 = b.m3, m4 = b.m4;
    const bool strict = width(b) - width(p) > 2 || 2 * b.y0 < m2 + m3 || 4 * b.y1 < m2 + 3 * m3 ||
                        4 * l >= m4 - m1 || (8 * p.y1 >= 7 * p.m3 + p.m2 && p.m4 - p.m1 > 15);
    if (!strict) return true;
    if (width(b) - width(p) > 4 || 4 * b.x0 > p.x0 + 3 * p.x1) return false;
    if (b.m2 != 0 && p.m2 != 0) {
        if (b.y1 >= b.m3 || 2 * p.y1 <= p.m2 + p.m3 || 4 * p.y0 < 3 * p.m2 + p.m3 || 2 * b.y0 >= b.m2 + b.m3)
            return false;
    }
    return true;
}

// Glues fragment id to its partner when the tests pass; true when it did.
// dot_reach: how far beside its stem a dot may lie.
template <typename Shape>
bool glue_fragment(glue_pass& g, int id, int l, const Shape& shape, int dot_reach) {
    box* b = g.t.boxes[id];
    const int pid = find_partner(g, id, shape);
    if (pid < 0) return false;
    box* p = g.t.boxes[pid];
    const glue_shape bs = shape(id), ps = shape(pid);
    glue_shape stem = ps;
    if (auto it = g.stem_before_dot.find(pid); it != g.stem_before_dot.end())
        stem.x0 = it->second.x0, stem.x1 = it->second.x1, stem.y0 = it->second.y0, stem.y1 = it->second.y1;
    const bool dot_case = bs.y1 <= bs.m2 && stem.y1 >= bs.m2 && 2 * bs.y1 < stem.y0 + stem.y1;
    const bool as_dot = dot_case && dot_fits(dot_reach, bs, stem, l);
    if (!as_dot && !general_fits(bs, ps, l)) return false;
    if (as_dot) g.stem_before_dot[id] = box_rect{stem.x0, stem.x1, stem.y0, stem.y1};
    if (g.j->verbose & 7)
        std::fprintf(stderr, " glue objects (%3d %3d %+3d %+3d) (%3d %3d %+3d %+3d)\n# ...", b->x0, b->y0, width(b),
                     height(b), p->x0, p->y0, width(p), height(p));
    merge_boxes(b, p);
    delete_box(g.t, pid);  // the fragment's partner is not taken off nC
    if (g.order) unfile_box(*g.order, pid), refile_box(*g.order, id, b);
    g.glued++;
    return true;
}

void absorb(glue_pass& g, int id, int o_id) {
    merge_boxes(g.t.boxes[id], g.t.boxes[o_id]);
    g.j->nC--;
    delete_box(g.t, o_id);
    if (g.order) unfile_box(*g.order, o_id), refile_box(*g.order, id, g.t.boxes[id]);
    g.rest++;
}

// Calls take(o_id) for the other live boxes of b's line in list order, as
// a walk over the line would, but only for those whose columns meet the
// range columns() gives (a pair of ints), which must hold every box take
// can accept.  take returns true when it changed b; the range is then
// asked again, for the boxes after o_id.
template <typename Columns, typename Take>
void walk_line(glue_pass& g, int id, Columns columns, Take take) {
    const int line = g.t.boxes[id]->line;
    int after = -1;
    for (bool again = true; again;) {
        again = false;
        const auto [x0, x1] = columns();
        for (int o_id : boxes_meeting_columns(*g.order, line, x0, x1)) {
            if (o_id <= after || o_id == id || !g.t.alive[o_id]) continue;
            after = o_id;
            if (take(o_id)) {
                again = true;
                break;
            }
        }
    }
}

// A stroke whose top left part broke off: the piece ends one column left
// of b and the break is bridged below b's bottom left pixel.
void glue_detached_left(glue_pass& g, int id) {
    box* b = g.t.boxes[id];
    walk_line(g, id, [&] { return std::pair{b->x0 - 1, b->x0 - 1}; }, [&](int o_id) {
        const box* o = g.t.boxes[o_id];
        if (o->x1 != b->x0 - 1 || 3 * o->x1 + o->x0 >= 4 * b->x0) return false;
        if (read_pixel(g.p, b->x0, b->y1) >= g.cs) return false;
        if (rect_colours(b->x0 - 2, b->x0 - 1, b->y1, b->y1 + 2, g.p, g.cs, 1) != 1) return false;
        change_pixel(g.p, b->x0, b->y1 + 1, 0x3F, 0);
        absorb(g, id, o_id);
        return true;
    });
}

// A stem broken off at the base line: b is the upper part spanning the
// x-height band with one stroke, the stem's foot ends at b's left edge.
void glue_broken_stem(glue_pass& g, int id, int l) {
    box* b = g.t.boxes[id];
    const int t_row = (b->y0 + b->y1) / 2, u_row = (b->y0 + 3 * b->y1) / 4;
    if (line_crossings(b->x0, b->x1, t_row, t_row, g.p, g.cs) != 1) return;
    if (line_crossings(b->x0, b->x1, u_row, u_row, g.p, g.cs) != 1) return;
    const int v = (3 * b->x0 + b->x1) / 4, w = (3 * b->y0 + b->y1) / 4;
    if (rect_colours(v, v, w, b->y1, g.p, g.cs, 1) != 0) return;
    if (rect_colours(b->x0, v, w, u_row, g.p, g.cs, 1) != 0) return;
    if (rect_colours(b->x0, b->x0, b->y0, w, g.p, g.cs, 1) != 1) return;
    walk_line(g, id, [&] { return std::pair{b->x0 - 2, b->x0 + 1}; }, [&](int o_id) {
        const box* o = g.t.boxes[o_id];
        if (o->x1 < b->x0 - 2 || o->x1 > b->x0 + 1 || std::abs(o->y1 - b->m3) > 1) return false;
        const int d = run_length(g.p, b->x0, b->y0, l, g.cs, 0, 2);
        if (l < 2 * d) return false;
        change_pixel(g.p, b->x0 - 1, b->y0 + d, 0x3F, 0);
        change_pixel(g.p, b->x0 - 1, b->y0 + d + 1, 0x3F, 0);
        absorb(g, id, o_id);
        return true;
    });
}

// A piece of a letter that its hairline joints lost at low resolution (the
// bowl of an a): at least half as high as the x height and inside that
// band, its outline enclosing a third of its rectangle or more, mostly under the columns of a taller box of its line whose ink
// comes within a pixel's gap of it, sticking out of that box by two pixels
// at most.  Letters side by side share a column or two at most, and a full
// stop tucked under the arm of a T is too small.
void glue_nested_piece(glue_pass& g, int id) {
    box* b = g.t.boxes[id];
    if (b->m2 >= b->m3 || b->y0 < b->m2 - 1 || b->y1 > b->m3 + 1 || 2 * height(b) < b->m3 - b->m2) return;
    // A bowl is a solid piece; the stroke of a hatch crossing the line is thin.
    if (b->num_frames < 1 || 3 * b->frame_area[0] < width(b) * height(b)) return;
    for (int o_id : boxes_meeting_columns(*g.order, b->line, b->x0, b->x1)) {
        if (o_id == id || !g.t.alive[o_id]) continue;
        const box* o = g.t.boxes[o_id];
        if (o->c == PICTURE || height(o) <= height(b) || o->y0 > b->y0 || o->y1 < b->y1) continue;
        if (o->y0 > o->m2 + 1 || o->y1 < o->m3 - 1) continue;  // spans the x-height band
        // Of a letter's size, on its line and on the page.
        if (width(o) > 2 * (o->m3 - o->m2) || o->y0 < o->m1 - 1 || o->y1 > o->m4 + 1) continue;
        if (width(o) > 2 * g.j->avX || height(o) > 2 * g.j->avY) continue;
        const int shared = std::min(o->x1, b->x1) - std::max(o->x0, b->x0) + 1;
        if (4 * shared < 3 * width(b) || std::max(o->x1, b->x1) - std::min(o->x0, b->x0) + 1 > width(o) + 2) continue;
        // Ink of the other box within two pixels of this one's rectangle.
        bool touches = false;
        for (int y = b->y0 - 2; y <= b->y1 + 2 && !touches; y++)
            for (int x = b->x0 - 2; x <= b->x1 + 2 && !touches; x++) {
                const bool ring = x < b->x0 || x > b->x1 || y < b->y0 || y > b->y1;
                touches = ring && x >= o->x0 && x <= o->x1 && y >= o->y0 && y <= o->y1 && read_pixel(g.p, x, y) < g.cs;
            }
        if (!touches) continue;
        if (g.j->verbose & 7)
            std::fprintf(stderr, " glue piece (%3d %3d %+3d %+3d) into (%3d %3d %+3d %+3d)\n# ...", b->x0, b->y0, width(b),
                         height(b), o->x0, o->y0, width(o), height(o));
        absorb(g, o_id, id);
        return;
    }
}

// The shape of b on a line of the given shear, from its outlines (its own
// ink, whatever else its rectangle holds): the outline points moved by
// their rows' offsets.  A box without outlines is moved by the offset of
// its middle row.
glue_shape sheared_shape(const box* b, int shear) {
    glue_shape s = shape_of(b);
    const int points = b->num_frames > 0 ? std::min(b->frame_end[std::min(b->num_frames, MaxNumFrames) - 1], MAX_FRAME_VECTORS) : 0;
    if (points <= 0) {
        const int off = shear_offset((b->y0 + b->y1) / 2, b->m3, shear);
        s.x0 -= off, s.x1 -= off;
        return s;
    }
    for (int i = 0; i < points; i++) {
        const int x = b->frame_points[i][0] - shear_offset(b->frame_points[i][1], b->m3, shear);
        if (i == 0 || x < s.x0) s.x0 = x;
        if (i == 0 || x > s.x1) s.x1 = x;
    }
    return s;
}

}  // namespace

int glue_slanted_fragments(pix* page) {
    job* j = current_job;
    const text_line_record& tl = j->text_lines;
    const int num = std::min(tl.num, MAXlines);
    auto shear_of = [&](const box* b) { return b->line > 0 && b->line < num ? tl.shear[b->line] : 0; };
    glue_pass g{j, page, j->thresholdValue, collect_boxes(&j->box_list), {}, nullptr, {}};
    const int n = g.t.size();
    for (int id = 0; id < n; id++)
        if (shear_of(g.t.boxes[id]) != 0) g.by_line[g.t.boxes[id]->line].push_back(id);
    if (g.by_line.empty()) return 0;
    std::vector<glue_shape> shapes(static_cast<std::size_t>(n));
    std::vector<char> known(static_cast<std::size_t>(n), 0);
    auto shape = [&](int k) {
        const auto i = static_cast<std::size_t>(k);
        if (!known[i]) shapes[i] = sheared_shape(g.t.boxes[k], shear_of(g.t.boxes[k])), known[i] = 1;
        return shapes[i];
    };
    // Sheared, a dot stands over its stem: it must meet the stem's columns
    // (an apostrophe after a letter, moved left with the slant, comes
    // within half a character width of it).
    for (auto& [line, ids] : g.by_line) {
        for (int id : ids) {
            if (!g.t.alive[id]) continue;
            const box* b = g.t.boxes[id];
            if (b->c == PICTURE || b->subboxes > 7) continue;
            if (b->m4 > 0 && b->y0 > b->m4) continue;
            if (b->m1 > 0 && b->y0 < b->m1 + b->m2 - b->m3) continue;
            const int l = b->y1 - b->y0;
            if (2 * l < b->m4 - b->m1 && (2 * b->y1 <= b->m2 + b->m3 || 2 * b->y0 >= b->m2 + b->m3) &&
                glue_fragment(g, id, l, shape, 0))
                known[static_cast<std::size_t>(id)] = 0;  // it took its partner in
        }
    }
    if (j->verbose && g.glued > 0) std::fprintf(stderr, "# glued %d fragments of slanted lines\n", g.glued);
    return g.glued;
}

int glue_broken_chars(pix* page) {
    job* j = current_job;
    count_subboxes();
    glue_pass g{j, page, j->thresholdValue, collect_boxes(&j->box_list), {}, nullptr, {}};
    const int n = g.t.size();
    line_order order = order_by_columns(g.t.boxes);
    g.order = &order;
    progress_counter* pc = progress_start(n, "glue_broken_chars");
    if (j->verbose) std::fprintf(stderr, "# glue broken chars nC= %d\n# ...", j->nC);

    for (int id = 0; id < n; id++) {
        if (!g.t.alive[id]) continue;
        progress_report(id, pc);
        box* b = g.t.boxes[id];
        if (b->c == PICTURE || b->subboxes > 7) continue;
        if (b->m4 > 0 && b->y0 > b->m4) continue;                  // below its line
        if (b->m1 > 0 && b->y0 < b->m1 + b->m2 - b->m3) continue;  // far above it
        const int l = b->y1 - b->y0;
        if (2 * l < b->m4 - b->m1 && (2 * b->y1 <= b->m2 + b->m3 || 2 * b->y0 >= b->m2 + b->m3)) {
            g.found++;
            glue_fragment(g, id, l, [&](int k) { return shape_of(g.t.boxes[k]); }, j->avX / 2);
        }
        if (2 * b->y1 < b->m2 + b->m3 && 2 * l < b->m2 + b->m3) glue_detached_left(g, id);
        if (std::abs(b->m2 - b->y0) <= l / 8 && std::abs(b->m3 - b->y1) <= l / 8) glue_broken_stem(g, id, l);
        if (g.t.alive[id]) glue_nested_piece(g, id);
    }
    if (j->verbose)
        std::fprintf(stderr, " glued: %3d fragments (found %3d), %3d rest, nC= %d\n", g.glued, g.found, g.rest, j->nC);
    progress_end(pc);
    return 0;
}
