// The component scan: walks the page row by row and starts an outline
// trace at every dark pixel whose left or right neighbour is light, unless
// both already carry the trace mark.  Each trace becomes one new box at the
// end of the job's box list.
#include "segment/scan_boxes.h"

#include <algorithm>
#include <cstdio>

#include "core/box.h"
#include "core/error.h"
#include "core/list.h"
#include "image/light_run.h"
#include "main/job.h"
#include "segment/page_view.h"

namespace {

constexpr int kTraceMark = 1;

// A fresh box for a trace starting at (x, y); nullptr when out of memory.
box* start_box(pix* page, int x, int y, int serial) {
    box* b = box_new(nullptr);
    if (!b) return nullptr;
    *b = box{};
    b->x0 = b->x1 = b->ref_x = x;
    b->y0 = b->y1 = b->ref_y = y;
    b->boxes = 1;
    b->c = UNKNOWN;
    b->num = serial;
    b->image = page;
    return b;
}

}  // namespace

long component_budget(int width, int height) {
    const long by_size = static_cast<long>(std::max(width, 0)) * std::max(height, 0) / 16;
    return std::clamp(by_size, 100000L, 250000L);
}

int scan_boxes(pix* page) {
    job* j = current_job;
    TARN_CHECK(j != nullptr, "scan_boxes");
    if (j->verbose) std::fprintf(stderr, "# scanning boxes");
    j->nC = 0;
    j->sumX = 0;
    j->sumY = 0;

    const long n = static_cast<long>(page->width) * page->height;
    unsigned char* const bytes = page->pixels;
    for (long i = 0; i < n; i++) bytes[i] &= static_cast<unsigned char>(~7);

    const page_view img(page, j->thresholdValue);
    constexpr struct {
        int dx, direction;
    } sides[2] = {{-1, 2}, {1, 6}};  // left neighbour first, then the right one

    const long budget = component_budget(page->width, page->height);
    // Traces the outline from the dark pixel (x, y) whose neighbour on the
    // side is light, unless a trace has passed that edge already; false
    // when memory ran out.
    auto trace = [&](int x, int y, int side) -> bool {
        const int nx = x + sides[side].dx;
        // An edge passed by a trace carries the mark on both sides.
        if (img.has_mark(x, y, kTraceMark) && img.has_mark(nx, y, kTraceMark)) return true;
        if (j->nC >= budget) {
            std::fprintf(stderr,
                         "\nERROR scan_boxes: more than %ld components on a %d x %d page,"
                         " far more than a page of text has: stopped\n",
                         budget, page->width, page->height);
            fatal(1);
        }
        box* b = start_box(page, x, y, j->nC);
        if (!b) return false;
        if (frame_vector(b, x, y, j->thresholdValue, kTraceMark, 1, sides[side].direction) < 0) {
            box_free(b);
            return true;
        }
        if (b->num_frames > 0 && b->frame_end[0] == 0)
            std::fprintf(stderr, "\nERROR scan_boxes: no vector in frame (%d,%d)", x, y);
        const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
        b->c = static_cast<long>(w) * h >= kPictureArea ? PICTURE : UNKNOWN;
        // Count the box only once it is in the list, so that nC,
        // sumX and sumY always describe the list.
        if (list_append(&j->box_list, b) != 0) {
            box_free(b);
            return false;
        }
        j->nC++;
        j->sumX += w;
        j->sumY += h;
        return true;
    };

    bool out_of_memory = false;
    const run_scan runs(j->thresholdValue);
    const int width = page->width;
    for (int y = 0; y < page->height && !out_of_memory; y++) {
        if (img.filtered) {
            for (int x = 0; x < width && !out_of_memory; x++) {
                if (!img.dark(x, y)) continue;
                for (int side = 0; side < 2 && !out_of_memory; side++) {
                    const int nx = x + sides[side].dx;
                    if (nx < 0 || nx >= width || img.dark(nx, y)) continue;
                    out_of_memory = !trace(x, y, side);
                }
            }
            continue;
        }
        // Tracing sets marks but never changes a grey value, so without the
        // smoothing read a pixel's class is its byte's.  Only the two ends
        // of a dark run have a light neighbour; they are visited in the
        // order of a pixel-by-pixel walk (left side before right side).
        const unsigned char* row = bytes + static_cast<long>(y) * width;
        int x = 0;
        while (x < width && !out_of_memory) {
            x = runs.skip_light(row, x, width);
            if (x == width) break;
            const int start = x;
            x = runs.skip_dark(row, x + 1, width) - 1;
            const int end = x;
            // An edge a trace has passed carries the mark on both sides
            // (trace tests it too; most run ends are such edges).
            auto traced = [&](int a, int b) {
                return (row[a] & kTraceMark) == kTraceMark && (row[b] & kTraceMark) == kTraceMark;
            };
            if (start > 0 && !traced(start, start - 1) && !trace(start, y, 0)) out_of_memory = true;
            else if (end + 1 < width && !traced(end, end + 1) && !trace(end, y, 1)) out_of_memory = true;
            x++;
        }
    }
    if (out_of_memory) std::fprintf(stderr, "\nmalloc failed (scan_boxes), scan stopped at %d boxes\n", j->nC);

    if (j->nC > 0 && j->verbose)
        std::fprintf(stderr, " nC= %3d avD= %2d %2d\n", j->nC, (j->nC / 2 + j->sumX) / j->nC,
                     (j->nC / 2 + j->sumY) / j->nC);
    return j->nC;
}
