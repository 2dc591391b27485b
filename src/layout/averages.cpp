// Page averages: mean width and height of the boxes that look like
// characters, rounded to the nearest pixel.
#include "layout/averages.h"

#include <cstdio>

#include "core/box.h"
#include "main/job.h"

namespace {

// A box counts when it is not a speck and, once averages exist, when it is
// no larger than four averages in at least one direction and neither too
// flat nor too low to be a letter.
bool counts_for_average(const box& b, int avX, int avY) {
    const int w = b.x1 - b.x0;
    const int h = b.y1 - b.y0;
    if (avX * avY > 0) {
        if (!(w < 4 * avX || h < 4 * avY)) return false;
        if (4 * h + 4 < avY) return false;
        if (h <= 1) return false;
    }
    return w > 2 || h > 4;
}

}  // namespace

int compute_averages() {
    job* j = current_job;
    j->nC = 0;
    j->sumX = 0;
    j->sumY = 0;
    int n = 0;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        if (b->c == PICTURE) continue;
        n++;
        if (!counts_for_average(*b, j->avX, j->avY)) continue;
        j->sumX += b->x1 - b->x0 + 1;
        j->sumY += b->y1 - b->y0 + 1;
        j->nC++;
    }
    if (j->nC > 0) {
        j->avY = (j->nC / 2 + j->sumY) / j->nC;
        j->avX = (j->nC / 2 + j->sumX) / j->nC;
        if (j->verbose)
            fprintf(stderr, "# averages: mXmY= %d %d nC= %d n= %d\n", j->avX, j->avY, j->nC, n);
    }
    return 0;
}
