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

namespace {

// The seeds' storage lives on between fills: the hole counts run a fill for
// every region of every character, and a fresh stack each time cost more
// than the fill of a small hole.
std::vector<seed>& seed_storage() {
    static std::vector<seed> storage;
    return storage;
}

// The fill through the page view, whose reads apply the smoothing read.
int fill_from(const page_view& img, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int mark,
              int diagonal, seed_stack& stack) {
    const int width = img.p->width;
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
        for (; e < width && img.dark(e, sy) == cls; e++) {
            img.set_mark(e, sy, mark);
            if (e < x_min) x_min = e;
            if (e > x_max) x_max = e;
            count++;
            for (int ny : {sy - 1, sy + 1})
                if (open(e, ny) && (e == a || other(e - 1, ny))) stack.push(e, ny);
        }

        if (diagonal && e < width)  // ... and at its right corner, also for a run of column 0 alone
            for (int ny : {sy - 1, sy + 1})
                if (other(e - 1, ny) && open(e, ny)) stack.push(e, ny);
    }
    return count;
}

// The same fill without the smoothing read, on the bytes themselves: the
// class and mark tests of a neighbour row are done on a row pointer, and
// the rows above and below are checked against the image once per run.
// The seeds are pushed in the same order as fill_from pushes them, so the
// result, a dropped seed included, is the same.
int fill_direct(pix* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold, int mark,
                int diagonal, seed_stack& stack) {
    const int width = p->width, height = p->height;
    unsigned char* const bytes = p->pixels;
    const bool cls = (bytes[x + static_cast<long>(y) * width] & ~7) < threshold;
    auto same = [&](unsigned char b) { return ((b & ~7) < threshold) == cls; };
    auto open = [&](unsigned char b) { return same(b) && (b & mark) != mark; };

    int count = 0;
    stack.push(x, y);
    while (!stack.seeds.empty()) {
        const seed sd = stack.seeds.back();
        stack.seeds.pop_back();
        const int sy = sd.y;
        if (sy < y_min) y_min = sy;
        if (sy > y_max) y_max = sy;
        unsigned char* row = bytes + static_cast<long>(sy) * width;
        int a = sd.x;
        while (a > 0 && same(row[a - 1])) a--;
        if ((row[a] & mark) == mark) continue;  // this run is done already

        unsigned char* const near[2] = {sy > 0 ? row - width : nullptr, sy + 1 < height ? row + width : nullptr};
        const int near_y[2] = {sy - 1, sy + 1};
        if (diagonal && a > 0)
            for (int k = 0; k < 2; k++)
                if (near[k] && !same(near[k][a]) && open(near[k][a - 1])) stack.push(a - 1, near_y[k]);

        if (a < x_min) x_min = a;
        int e = a;
        while (e < width && same(row[e])) e++;
        for (int i = a; i < e; i++) row[i] = static_cast<unsigned char>(row[i] | mark);
        count += e - a;
        if (e - 1 > x_max) x_max = e - 1;
        // A seed where an open run of a neighbour row starts above or below
        // the run (or at its first column), column by column and the row
        // above first, as a walk along the run pushes them.  The marks
        // just set lie in this row, so they change nothing here.
        bool was_same[2] = {false, false};
        for (int i = a; i < e; i++)
            for (int k = 0; k < 2; k++) {
                if (!near[k]) continue;
                const unsigned char b = near[k][i];
                const bool s = same(b);
                if (s && !was_same[k] && (b & mark) != mark) stack.push(i, near_y[k]);
                was_same[k] = s;
            }

        if (diagonal && e < width)
            for (int k = 0; k < 2; k++)
                if (near[k] && !same(near[k][e - 1]) && open(near[k][e])) stack.push(e, near_y[k]);
    }
    return count;
}

}  // namespace

int frame_nn(pix* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold, int mark,
             int diagonal) {
    const page_view img(p, threshold);
    if (!img.inside(x, y) || img.has_mark(x, y, mark)) return 0;
    seed_stack stack;
    stack.seeds.swap(seed_storage());
    try {
        stack.seeds.reserve(kSeedStackSize);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "malloc failed (frame_nn)\n");
        return 0;
    }
    stack.seeds.clear();
    const int count = img.filtered
                          ? fill_from(img, x, y, x_min, x_max, y_min, y_max, mark, diagonal, stack)
                          : fill_direct(p, x, y, x_min, x_max, y_min, y_max, threshold, mark, diagonal, stack);
    stack.seeds.swap(seed_storage());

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
