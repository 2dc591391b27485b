// glue_broken_chars: fragments lower than half the line height are merged
// into the box of their line whose centre is nearest (an i dot into its
// stem, a broken-off part of a letter into the rest); a stroke detached on
// the left at the top and a stem broken at the base line are drawn
// together again and merged.
//
// Partners are only ever boxes of the same text line, so each line's boxes
// are kept apart in list order; the searches then cost a line, not a page,
// and take the same box a walk over the whole list would.
#include "segment/broken_chars.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "core/box_geometry.h"
#include "main/job.h"
#include "main/progress.h"
#include "rules/probes.h"
#include "segment/box_index.h"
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
    // The stem as it was before a dot was glued to it: the second dot of
    // an umlaut is tested against the stem, not against stem and first dot.
    std::unordered_map<int, box_rect> stem_before_dot;
    int glued = 0, found = 0, rest = 0;
};

// The box of b's line, at least as wide or as high as b, whose centre is
// nearest to b's left edge; the first in list order on ties.  -1 if none.
int find_partner(const glue_pass& g, int id) {
    const box* b = g.t.boxes[id];
    if (b->line < 0) return -1;
    auto it = g.by_line.find(b->line);
    if (it == g.by_line.end()) return -1;
    int best = -1;
    long best_dist = 0;
    for (int o_id : it->second) {
        if (o_id == id || !g.t.alive[o_id]) continue;
        const box* o = g.t.boxes[o_id];
        if (o->c == PICTURE) continue;
        if (o->x1 - o->x0 < b->x1 - b->x0 && o->y1 - o->y0 < b->y1 - b->y0) continue;
        const long dist = std::labs(static_cast<long>(o->x0) + o->x1 - 2L * b->x0);
        if (best < 0 || dist < best_dist) {
            best = o_id;
            best_dist = dist;
        }
    }
    return best;
}

// An i dot or accent above its stem, within half a character width of it.
bool dot_fits(const job* j, const box* b, const box* p, int l) {
    const int g = j->avX / 2;
    return b->x0 <= p->x1 + g && b->x1 >= p->x0 - g && (b->y1 < p->y0 || b->x0 < p->x1) &&
           3 * (b->y1 - p->y0) <= 2 * (p->y1 - p->y0) && width(p) < 8 * (b->x1 - b->x0) + 8 && height(p) < 10 * l + 10;
}

bool general_fits(const box* b, const box* p, int l) {
    if (2 * p->x1 < b->x0 + b->x1 || p->x0 > b->x1) return false;
    const int m1 = b->m1, m2 = b->m2, m3 = b->m3, m4 = b->m4;
    const bool strict = width(b) - width(p) > 2 || 2 * b->y0 < m2 + m3 || 4 * b->y1 < m2 + 3 * m3 ||
                        4 * l >= m4 - m1 || (8 * p->y1 >= 7 * p->m3 + p->m2 && p->m4 - p->m1 > 15);
    if (!strict) return true;
    if (width(b) - width(p) > 4 || 4 * b->x0 > p->x0 + 3 * p->x1) return false;
    if (b->m2 != 0 && p->m2 != 0) {
        if (b->y1 >= b->m3 || 2 * p->y1 <= p->m2 + p->m3 || 4 * p->y0 < 3 * p->m2 + p->m3 ||
            2 * b->y0 >= b->m2 + b->m3)
            return false;
    }
    return true;
}

void glue_fragment(glue_pass& g, int id, int l) {
    box* b = g.t.boxes[id];
    const int pid = find_partner(g, id);
    if (pid < 0) return;
    box* p = g.t.boxes[pid];
    box stem_rect;  // only its rectangle is read
    const box* stem = p;
    if (auto it = g.stem_before_dot.find(pid); it != g.stem_before_dot.end()) {
        stem_rect.x0 = it->second.x0, stem_rect.x1 = it->second.x1;
        stem_rect.y0 = it->second.y0, stem_rect.y1 = it->second.y1;
        stem = &stem_rect;
    }
    const bool dot_case = b->y1 <= b->m2 && stem->y1 >= b->m2 && 2 * b->y1 < stem->y0 + stem->y1;
    const bool as_dot = dot_case && dot_fits(g.j, b, stem, l);
    if (!as_dot && !general_fits(b, p, l)) return;
    if (as_dot) g.stem_before_dot[id] = box_rect{stem->x0, stem->x1, stem->y0, stem->y1};
    if (g.j->verbose & 7)
        std::fprintf(stderr, " glue objects (%3d %3d %+3d %+3d) (%3d %3d %+3d %+3d)\n# ...", b->x0, b->y0, width(b),
                     height(b), p->x0, p->y0, width(p), height(p));
    merge_boxes(b, p);
    delete_box(g.t, pid);  // the fragment's partner is not taken off nC
    g.glued++;
}

void absorb(glue_pass& g, int id, int o_id) {
    merge_boxes(g.t.boxes[id], g.t.boxes[o_id]);
    g.j->nC--;
    delete_box(g.t, o_id);
    g.rest++;
}

// A stroke whose top left part broke off: the piece ends one column left
// of b and the break is bridged below b's bottom left pixel.
void glue_detached_left(glue_pass& g, int id) {
    box* b = g.t.boxes[id];
    for (int o_id : g.by_line[b->line]) {
        if (o_id == id || !g.t.alive[o_id]) continue;
        const box* o = g.t.boxes[o_id];
        if (o->x1 != b->x0 - 1 || 3 * o->x1 + o->x0 >= 4 * b->x0) continue;
        if (read_pixel(g.p, b->x0, b->y1) >= g.cs) continue;
        if (rect_colours(b->x0 - 2, b->x0 - 1, b->y1, b->y1 + 2, g.p, g.cs, 1) != 1) continue;
        change_pixel(g.p, b->x0, b->y1 + 1, 0x3F, 0);
        absorb(g, id, o_id);
    }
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
    for (int o_id : g.by_line[b->line]) {
        if (o_id == id || !g.t.alive[o_id]) continue;
        const box* o = g.t.boxes[o_id];
        if (o->x1 < b->x0 - 2 || o->x1 > b->x0 + 1 || std::abs(o->y1 - b->m3) > 1) continue;
        const int d = run_length(g.p, b->x0, b->y0, l, g.cs, 0, 2);
        if (l < 2 * d) continue;
        change_pixel(g.p, b->x0 - 1, b->y0 + d, 0x3F, 0);
        change_pixel(g.p, b->x0 - 1, b->y0 + d + 1, 0x3F, 0);
        absorb(g, id, o_id);
    }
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
    for (int o_id : g.by_line[b->line]) {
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

}  // namespace

int glue_broken_chars(pix* page) {
    job* j = current_job;
    count_subboxes();
    glue_pass g{j, page, j->thresholdValue, collect_boxes(&j->box_list), {}, {}};
    const int n = g.t.size();
    for (int id = 0; id < n; id++) g.by_line[g.t.boxes[id]->line].push_back(id);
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
            glue_fragment(g, id, l);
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
