// split_vertically_glued: an unrecognised box that starts at the top of
// its line and reaches far below its bottom line is usually a character
// touching one of the next line.  When both lines have unrecognised boxes
// near it, it is cut below its bottom line; the lower part moves to the
// next line.
//
// A box glued across tight leading (a descender resting on an ascender of
// the next line) reaches so far below its own base line that the line
// assignment takes it off every line.  Such a box is put back, for this
// pass only, on the line its top sits on, so that it is cut like any other;
// a box that is not cut goes back to no line.
//
// Which boxes of the two lines come first in the box list decides whose
// guide lines the lower part takes.  Instead of walking the whole list for
// every candidate, the unrecognised boxes of each line are kept in list
// order (copies made by this pass are slotted in before their original).
#include "segment/split_glued.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "core/box_listing.h"
#include "main/job.h"
#include "segment/box_index.h"
#include "segment/repair.h"

namespace {

// A box with its position in the list: originals at even keys, a copy
// inserted before original k at 2k - 1.
struct keyed_box {
    long key;
    box* b;
};

using line_boxes = std::map<int, std::vector<keyed_box>>;

void add_keyed(line_boxes& lines, int line, keyed_box kb) {
    auto& v = lines[line];
    auto at = std::upper_bound(v.begin(), v.end(), kb.key, [](long k, const keyed_box& e) { return k < e.key; });
    v.insert(at, kb);
}

void remove_keyed(line_boxes& lines, int line, const box* b) {
    auto& v = lines[line];
    v.erase(std::remove_if(v.begin(), v.end(), [b](const keyed_box& e) { return e.b == b; }), v.end());
}

// The first unrecognised box of the line in list order that lies within r
// columns of b; nullptr when there is none.
const keyed_box* first_near(const line_boxes& lines, int line, const box* b, int r) {
    auto it = lines.find(line);
    if (it == lines.end()) return nullptr;
    for (const keyed_box& e : it->second)
        if (e.b->x1 >= b->x0 - r && e.b->x0 <= b->x1 + r) return &e;
    return nullptr;
}

bool glued_candidate(const job* j, const box* b) {
    const int h = b->y1 - b->y0 + 1;
    return b->c == UNKNOWN && h > 2 * j->avY && h < 6 * j->avY && b->m1 != 0 && b->y0 >= b->m1 - 2 &&
           b->y0 <= b->m2 + 2 && b->y1 >= b->m4 + j->avY - 2;
}

// The first line whose top and x-height lines frame b's top and whose
// bottom line lies a line height above b's bottom, with a line after it;
// 0 when there is none.
int line_under_top(const job* j, const box* b) {
    const text_line_record& tl = j->text_lines;
    for (int i = 1; i + 1 < tl.num && i + 1 < MAXlines; i++) {
        if (tl.m1[i] == tl.m4[i]) continue;
        // The line's columns come from its letters, which such a box is
        // not one of: at the start of a line it stands left of them.
        if (b->x1 < tl.x0[i] - j->avX || b->x1 > tl.x1[i] + j->avX) continue;
        const int s = slope_offset(tl, (b->x0 + b->x1) / 2);
        if (b->y0 >= tl.m1[i] + s - 2 && b->y0 <= tl.m2[i] + s + 2 && b->y1 >= tl.m4[i] + s + j->avY - 2) return i;
    }
    return 0;
}

void set_line(const job* j, box* b, int i) {
    const text_line_record& tl = j->text_lines;
    const int s = i ? slope_offset(tl, (b->x0 + b->x1) / 2) : 0;
    b->line = i;
    b->m1 = i ? tl.m1[i] + s : 0;
    b->m2 = i ? tl.m2[i] + s : 0;
    b->m3 = i ? tl.m3[i] + s : 0;
    b->m4 = i ? tl.m4[i] + s : 0;
}

}  // namespace

int split_glued_box(job* j, box_table& t, int id, const box* m, box* copy) {
    box* b = t.boxes[id];
    if (!copy) {
        std::fprintf(stderr, "malloc failed (split_vertically_glued)\n");
        return 1;
    }
    copy->y1 = b->m4;
    copy->num = j->nC;
    if (insert_before_box(t, id, copy) != 0) {
        std::fprintf(stderr, "ERROR list_ins\n");
        box_free(copy);
        return 1;
    }
    b->y0 = b->m4 + 1;
    b->line++;
    if (b->line == m->line) {
        b->m1 = m->m1;
        b->m2 = m->m2;
        b->m3 = m->m3;
        b->m4 = m->m4;
    }
    j->nC++;
    return 0;
}

int split_vertically_glued() {
    job* j = current_job;
    if (j->verbose) std::fprintf(stderr, "# divide vertical glued boxes");
    box_table t = collect_boxes(&j->box_list);
    line_boxes lines;
    for (int id = 0; id < t.size(); id++)
        if (t.boxes[id]->c == UNKNOWN) add_keyed(lines, t.boxes[id]->line, {2L * id, t.boxes[id]});

    for (int id = 0; id < t.size(); id++) {
        box* b = t.boxes[id];
        const bool lineless = b->c == UNKNOWN && b->line == 0 && b->m1 == 0;
        if (lineless) {
            const int i = line_under_top(j, b);
            if (i == 0) continue;
            set_line(j, b, i);
        }
        // Puts a lineless box that is not cut back where it was.
        auto leave = [&]() {
            if (lineless) set_line(j, b, 0);
        };
        if (!glued_candidate(j, b)) {
            leave();
            continue;
        }
        // A cut outside the box would leave an empty part.
        if (b->m4 < b->y0 || b->m4 >= b->y1) {
            leave();
            continue;
        }
        const int r = 4 * (j->avX + b->x1 - b->x0) + 4;
        const keyed_box self{2L * id, b};
        const keyed_box* own = first_near(lines, b->line, b, r);  // b itself at the latest
        if (lineless && (!own || own->key > self.key)) own = &self;
        const keyed_box* next = first_near(lines, b->line + 1, b, r);
        if (!own || !next) {
            leave();
            continue;
        }
        const box* m = own->key > next->key ? own->b : next->b;
        if (j->verbose & 2) {
            std::fprintf(stderr, "\n# divide box below y=%4d", b->m4 - b->y0);
            list_box_short(b);
        }
        const int old_line = b->line;
        box* copy = box_new(b);
        if (split_glued_box(j, t, id, m, copy) != 0) {
            leave();
            continue;
        }
        add_keyed(lines, old_line, {2L * id - 1, copy});
        remove_keyed(lines, lineless ? 0 : old_line, b);
        add_keyed(lines, b->line, {2L * id, b});
    }
    if (j->verbose) std::fprintf(stderr, ", numC %d\n", j->nC);
    return 0;
}
