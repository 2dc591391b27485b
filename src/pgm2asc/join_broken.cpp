// join_broken_halves: an o, e, n or m whose middle column was lost is two
// boxes of full height side by side, a pixel or two apart.  The gluing of
// broken characters only joins fragments lower than half a line, so these
// stay apart, and the rules read them as brackets, a c and an l, or not at
// all.  Two neighbours of one line are tried as one box when
//   - the gap between them is no wider than a thin stroke,
//   - their tops and bottoms agree within an eighth of their height,
//   - together they are no wider than a wide letter of the page,
//   - and neither of them is read with certainty as a letter or digit
//     (so "rn", "cl", "fl" or "ri" set tight are never joined into m, d or
//     n);
// they are joined when the rules then read the pair with certainty as a
// letter or digit.  For the reading the gap is bridged on the page in the
// rows where both edges hold ink, so that a cut bowl is a bowl again; the
// bridge stays when the pair is joined and goes when it is not.
#include "pgm2asc/join_broken.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/box.h"
#include "core/box_geometry.h"
#include "core/list.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/whatletter.h"
#include "segment/box_index.h"

namespace {

bool alnum(std::uint16_t c) { return c < 0x80 && std::isalnum(c); }

bool certain_letter(const box* b, int certainty) {
    return alnum(b->c) && b->numac > 0 && b->weights[0] >= certainty;
}

bool halves_of_one(const job* j, const box* a, const box* b) {
    if (a->line == 0 || a->line != b->line || a->c == PICTURE || b->c == PICTURE) return false;
    const int gap = b->x0 - a->x1 - 1;
    const int h = std::max(a->y1 - a->y0, b->y1 - b->y0) + 1;
    if (gap < 0 || gap > std::max(1, j->avX / 8)) return false;
    if (std::abs(a->y0 - b->y0) > h / 8 || std::abs(a->y1 - b->y1) > h / 8) return false;
    if (b->x1 - a->x0 + 1 > 2 * j->avX) return false;
    // Halves of a letter reach over most of the x-height band.
    if (a->m3 > a->m2 && (std::min(a->y1, b->y1) - std::max(a->y0, b->y0)) * 2 < a->m3 - a->m2) return false;
    return !certain_letter(a, j->certainty) && !certain_letter(b, j->certainty);
}

// The pixels painted across the gap, with what they were before.
struct bridge {
    std::vector<int> x, y;
    std::vector<unsigned char> was;
};

// Paints the gap between a's right edge and b's left edge black in every
// row where both edges hold ink: the cut strokes join again, and a cut
// bowl closes into a hole.
bridge paint_bridge(pix* p, const box* a, const box* b, int threshold) {
    bridge br;
    const int y0 = std::max(a->y0, b->y0), y1 = std::min(a->y1, b->y1);
    for (int y = y0; y <= y1; y++) {
        if (read_pixel(p, a->x1, y) >= threshold || read_pixel(p, b->x0, y) >= threshold) continue;
        for (int x = a->x1 + 1; x < b->x0; x++) {
            if (x < 0 || y < 0 || x >= p->width || y >= p->height) continue;
            br.x.push_back(x), br.y.push_back(y), br.was.push_back(p->pixels[x + y * p->width]);
            change_pixel(p, x, y, 0x07, 0);
        }
    }
    return br;
}

void remove_bridge(pix* p, const bridge& br) {
    for (std::size_t i = 0; i < br.x.size(); i++) p->pixels[br.x[i] + br.y[i] * p->width] = br.was[i];
}

// A copy of the record that owns no strings.
box detached_copy(const box* b) {
    box c = *b;
    c.numac = 0;
    for (char*& s : c.alt_string) s = nullptr;
    c.c = UNKNOWN;
    return c;
}

}  // namespace

int join_broken_halves(pix* page) {
    (void)page;  // the boxes carry their image
    job* j = current_job;
    box_table t = collect_boxes(&j->box_list);
    int joined = 0;
    // The list is sorted by line and left edge: neighbours follow each other.
    for (int id = 0; id + 1 < t.size(); id++) {
        if (!t.alive[id]) continue;
        int next = id + 1;
        while (next < t.size() && !t.alive[next]) next++;
        if (next >= t.size()) break;
        box* a = t.boxes[id];
        box* b = t.boxes[next];
        if (!halves_of_one(j, a, b)) continue;
        box ua = detached_copy(a), ub = detached_copy(b);
        merge_boxes(&ua, &ub);
        const bridge br = paint_bridge(a->image, a, b, j->thresholdValue);
        const std::uint16_t code = whatletter(&ua, j->thresholdValue);
        const int w = testac(&ua, code);
        const bool take = alnum(code) && w >= j->certainty;
        if (!take) remove_bridge(a->image, br);
        if (take) {
            // The pair becomes one box: a takes the union and its reading.
            box_free_alternatives(a);
            const int num = a->num;
            *a = ua;
            a->num = num;
            for (char*& s : ua.alt_string) s = nullptr;
            if (j->verbose) std::fprintf(stderr, "# joined broken halves at %d %d as %c (%d)\n", a->x0, a->y0,
                                         code < 0x80 ? static_cast<char>(code) : '_', w);
            delete_box(t, next);
            j->nC--;
            joined++;
        } else {
            box_free_alternatives(&ua);
        }
        box_free_alternatives(&ub);
    }
    return joined;
}
