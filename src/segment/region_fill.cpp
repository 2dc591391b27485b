// Scan-line fill with a bounded seed stack: one seed per run segment above
// and below each filled run, so the stack stays small for any region shape
// that is not a comb of more than a thousand teeth.
#include "segment/region_fill.h"

#include <cstdio>
#include <new>
#include <vector>

#include "main/job.h"
#include "segment/page_view.h"

namespace {

constexpr int kSeedStackSize = 1024;

// Seeds dropped because the stack was full; reported once per process.
bool seed_overflow = false;
bool seed_overflow_reported = false;

struct seed {
    int x, y;
};

struct seed_stack {
    std::vector<seed> seeds;
    void push(int x, int y) {
        if (static_cast<int>(seeds.size()) >= kSeedStackSize - 1) {
            seed_overflow = true;
            return;
        }
        seeds.push_back({x, y});
    }
};

}  // namespace

int frame_nn(pix* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold, int mark,
             int diagonal) {
    const page_view img(p, threshold);
    if (!img.inside(x, y) || img.has_mark(x, y, mark)) return 0;
    seed_stack stack;
    try {
        stack.seeds.reserve(kSeedStackSize);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "malloc failed (frame_nn)\n");
        return 0;
    }
    const bool cls = img.dark(x, y);
    // A pixel the fill may still take: inside, of the seed's class, unmarked.
    auto open = [&](int px, int py) { return img.inside(px, py) && img.dark(px, py) == cls && !img.has_mark(px, py, mark); };
    auto other = [&](int px, int py) { return img.inside(px, py) && img.dark(px, py) != cls; };

    int count = 0;
    stack.push(x, y);
    while (!stack.seeds.empty()) {
        const seed sd = stack.seeds.back();
        stack.seeds.pop_back();
        const int sy = sd.y;
        if (sy < y_min) y_min = sy;
        if (sy > y_max) y_max = sy;
        int a = sd.x;
        while (a > 0 && img.dark(a - 1, sy) == cls) a--;
        if (img.has_mark(a, sy, mark)) continue;  // this run is done already

        // Runs above and below that touch this one only at its left corner.
        // Every such join inside the image is followed, down to column 0:
        // stopping one column short would cut an 8-connected region at the
        // left edge of the image only, and the counts fill copies of boxes
        // whose ink starts in column 0.
        if (diagonal && a > 0)
            for (int ny : {sy - 1, sy + 1})
                if (other(a, ny) && open(a - 1, ny)) stack.push(a - 1, ny);

        if (a < x_min) x_min = a;
        int e = a;
        for (; e < p->width && img.dark(e, sy) == cls; e++) {
            img.set_mark(e, sy, mark);
            if (e < x_min) x_min = e;
            if (e > x_max) x_max = e;
            count++;
            for (int ny : {sy - 1, sy + 1})
                if (open(e, ny) && (e == a || other(e - 1, ny))) stack.push(e, ny);
        }

        if (diagonal && e < p->width)  // ... and at its right corner, also for a run of column 0 alone
            for (int ny : {sy - 1, sy + 1})
                if (other(e - 1, ny) && open(e, ny)) stack.push(e, ny);
    }

    if (seed_overflow && !seed_overflow_reported) {
        std::fprintf(stderr, "# Warning: frame_nn stack oerflow\n");
        seed_overflow_reported = true;
    }
    return count;
}

void frame_nn_forget_overflow() {
    seed_overflow = false;
    seed_overflow_reported = false;
}

int fill_region(pix* p, int x, int y, int threshold, int mark) {
    int x_min = x, x_max = x, y_min = y, y_max = y;
    const int diagonal = current_job != nullptr ? (current_job->nrun & 1) : 0;
    return frame_nn(p, x, y, x_min, x_max, y_min, y_max, threshold, mark, diagonal);
}
