// assign_lines_to_boxes: every box gets the number of its text line and
// that line's four guide lines, shifted by the page slope to the box's
// centre column.
#include <cstdio>
#include <cstdlib>

#include "main/job.h"
#include "segment/repair.h"

int assign_lines_to_boxes() {
    job* j = current_job;
    const text_line_record& tl = j->text_lines;
    if (j->verbose & 1) std::fprintf(stderr, "# add line infos to boxes ...");
    int line_chars = 0, rest = 0;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        for (int i = 1; i < tl.num && i < MAXlines; i++) {
            if (tl.m1[i] == tl.m4[i]) continue;  // an empty line
            if (b->x0 < tl.x0[i] || b->x1 > tl.x1[i] + j->avX) continue;
            const int s = slope_offset(tl, (b->x0 + b->x1) / 2);
            // Ties keep the line found first.
            if (b->m2 != 0 && std::abs(b->y0 - b->m2) <= std::abs(b->y0 - (tl.m2[i] + s))) continue;
            b->m1 = tl.m1[i] + s;
            b->m2 = tl.m2[i] + s;
            b->m3 = tl.m3[i] + s;
            b->m4 = tl.m4[i] + s;
            b->line = i;
        }
        const bool off_line = b->y1 + 2 < b->m1 || b->y0 < b->m1 - (b->m3 - b->m1) / 2 || b->y0 - 2 > b->m4 ||
                              b->y1 > 2 * b->m3 - b->m1;
        if (off_line) {
            b->line = 0;
            b->m1 = b->m2 = b->m3 = b->m4 = 0;
            rest++;
        } else {
            line_chars++;
        }
    }
    if (j->verbose & 1) std::fprintf(stderr, " done, num_line_chars=%d rest=%d\n", line_chars, rest);
    return 0;
}
