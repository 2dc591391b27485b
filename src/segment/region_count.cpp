// Object and hole counts on a private copy of a rectangle, filled with
// mark 7 region by region.
#include "segment/region_count.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/box.h"
#include "image/light_run.h"
#include "main/job.h"
#include "segment/region_fill.h"

namespace {

constexpr int kFillMark = 7;

struct free_deleter {
    void operator()(unsigned char* b) const { std::free(b); }
};

// The rectangle copied into a buffer of its own (marks cleared, white
// outside the image).  status: 0 copied, 1 out of memory, -1 copy failed.
struct rect_copy {
    pix img{};
    std::unique_ptr<unsigned char, free_deleter> buffer;
    int status = 0;

    rect_copy(pix* p, int x0, int y0, int w, int h, const char* who) {
        const long long bytes = static_cast<long long>(w) * h;
        if (bytes > 0x7fffffffLL) {  // larger than copybox can describe
            status = -1;
            return;
        }
        buffer.reset(static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes))));
        if (!buffer) {
            std::fprintf(stderr, "\nFATAL: malloc(%d) failed, skip %s", static_cast<int>(bytes), who);
            status = 1;
            return;
        }
        img.pixels = buffer.get();
        if (copybox(p, x0, y0, w, h, &img, static_cast<int>(bytes)) != 0) status = -1;
    }
};

bool is_white(pix* p, int x, int y, int threshold) { return read_pixel(p, x, y) >= threshold; }

// The copy's pixel tests, read from its bytes when no smoothing read is on
// (the loops below stay inside the copy).
struct copy_reader {
    pix* c;
    int threshold;
    bool direct;
    copy_reader(pix* copy, int t) : c(copy), threshold(t), direct(!(current_job && current_job->nrun > 0)) {}
    unsigned char byte(int x, int y) const { return c->pixels[x + static_cast<long>(y) * c->width]; }
    bool white(int x, int y) const { return direct ? (byte(x, y) & ~7) >= threshold : is_white(c, x, y, threshold); }
    bool dark(int x, int y) const { return direct ? (byte(x, y) & ~7) < threshold : read_pixel(c, x, y) < threshold; }
    int marks(int x, int y) const { return direct ? byte(x, y) & 7 : read_marks(c, x, y); }
};

// Keeps the three largest holes in descending order; a tie goes behind
// the hole already held.
void remember_hole(holes_list& holes, const hole_entry& e) {
    const int held = holes.num < 3 ? holes.num : 3;
    int pos = 0;
    while (pos < held && holes.hole[pos].size >= e.size) pos++;
    if (pos < 3) {
        for (int j = (held < 3 ? held : 2); j > pos; j--) holes.hole[j] = holes.hole[j - 1];
        holes.hole[pos] = e;
    }
    holes.num++;
}

}  // namespace

int num_obj(int x0, int x1, int y0, int y1, pix* p, int threshold) {
    if (x1 < x0 || y1 < y0) return 0;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    rect_copy copy(p, x0, y0, w, h, "num_obj");
    if (copy.status == 1) return 0;
    if (copy.status != 0) return -1;
    pix* c = &copy.img;
    const copy_reader r(c, threshold);
    int count = 0;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++)
            if (r.dark(x, y) && r.marks(x, y) != kFillMark) {
                count++;
                fill_region(c, x, y, threshold, kFillMark);
            }
    return count;
}

int num_hole_by_fills(int x0, int x1, int y0, int y1, pix* p, int threshold, holes_list* holes) {
    if (holes) holes->num = 0;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w <= 2 || h <= 2) return 0;
    rect_copy copy(p, x0, y0, w, h, "num_hole");
    if (copy.status == 1) return 0;
    if (copy.status != 0) return -1;
    pix* c = &copy.img;
    const copy_reader r(c, threshold);

    // Light regions that reach the border are background, not holes.  A
    // border pixel that an earlier fill reached starts no fill of its own.
    auto background = [&](int x, int y) {
        if (r.white(x, y) && r.marks(x, y) != kFillMark) fill_region(c, x, y, threshold, kFillMark);
    };
    for (int x = 0; x < w; x++) {
        background(x, 0);
        background(x, h - 1);
    }
    for (int y = 0; y < h; y++) {
        background(0, y);
        background(w - 1, y);
    }

    // In a tiny rectangle a single light pixel is a hole; elsewhere it is
    // more likely noise inside a stroke.
    const bool tiny = w * h <= 40;
    const int diagonal = current_job != nullptr ? (current_job->nrun & 1) : 0;
    int count = 0;
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) {
            if (!r.white(x, y) || r.marks(x, y) == kFillMark) continue;
            int hx0 = x, hx1 = x, hy0 = y, hy1 = y;
            const int size = frame_nn(c, x, y, hx0, hx1, hy0, hy1, threshold, kFillMark, diagonal);
            if (size > 1 || tiny) {
                count++;
                if (holes) remember_hole(*holes, {size, x, y, hx0, hy0, hx1, hy1});
            }
        }
    return count;
}

namespace {

// One light run of a row of the rectangle, a node of the union-find that
// joins the runs of one region.
struct light_run {
    int y, a, e;  // row and columns a .. e - 1, rectangle coordinates
    int parent;
    int touches;  // runs of the next row it overlaps
};

int find_root(light_run* runs, int i) {
    while (runs[i].parent != i) {
        runs[i].parent = runs[runs[i].parent].parent;
        i = runs[i].parent;
    }
    return i;
}

// One light region: what the fill that finds it would report.
struct light_region {
    int size = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int seed_x = 0, seed_y = 0;  // its first pixel column by column
    bool border = false;
    long long touches = 0;
};

// The first index from x on, below end, whose byte (0 or 1) differs from
// skip; end or more when there is none.  Eight bytes are tested at a time
// (the bytes up to end + 7 must be readable).
int next_byte(const unsigned char* bytes, int x, int end, int skip) {
    const std::uint64_t same = skip ? 0x0101010101010101ULL : 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x < end; x += 8) {
            std::uint64_t v;
            std::memcpy(&v, bytes + x, sizeof v);
            v ^= same;
            if (v) return x + (std::countr_zero(v) >> 3);
        }
        return x;
    } else {
        while (x < end && bytes[x] == skip) x++;
        return x;
    }
}

// The light runs of the rectangle row by row, read from the bytes of the
// page (white outside it).  row_first gets the index of each row's first
// run and, at h, the total.
void light_runs(pix* p, int x0, int y0, int w, int h, int threshold, std::vector<light_run>& runs,
                std::vector<int>& row_first, std::vector<unsigned char>& light) {
    const bool outside_light = 248 >= threshold;
    // No image at all reads white everywhere, as read_pixel has it.
    const int pw = p ? p->width : 0, ph = p ? p->height : 0;
    const int first = std::clamp(-x0, 0, w), last = std::clamp(pw - x0, first, w);
    // (b & ~7) >= threshold is b >= the threshold rounded up to a multiple
    // of 8; the classes of a row are found eight bytes at a time.
    const int rounded = (threshold + 7) & ~7;
    // Eight bytes past the row read dark: they stop a run at the row's end
    // and let the scan below read a row eight bytes at a time.
    light.assign(static_cast<std::size_t>(w) + 8, 0);
    unsigned char* const out = light.data();
    for (int y = 0; y < h; y++) {
        row_first[y] = static_cast<int>(runs.size());
        const int py = y0 + y;
        if (py < 0 || py >= ph) {
            std::fill(out, out + w, outside_light);
        } else {
            const unsigned char* row = p->pixels + static_cast<long>(py) * pw;
            std::fill(out, out + first, outside_light);
            if (rounded <= 0 || rounded > 255) {
                std::fill(out + first, out + last, rounded <= 0);
            } else {
                class_bytes(row + x0 + first, out + first, last - first, threshold, false);
            }
            std::fill(out + last, out + w, outside_light);
        }
        for (int x = 0;;) {
            x = next_byte(out, x, w, 0);  // the next light pixel
            if (x >= w) break;
            const int a = x;
            x = next_byte(out, x, w + 8, 1);  // the next dark one, at w at the latest
            runs.push_back({y, a, x, static_cast<int>(runs.size()), 0});
        }
    }
    row_first[h] = static_cast<int>(runs.size());
}

// Joins the overlapping light runs of neighbouring rows (4-connected) and
// counts for each run the runs of the next row it overlaps.
void join_runs(light_run* runs, const std::vector<int>& row_first, int h) {
    for (int y = 0; y + 1 < h; y++) {
        int j = row_first[y + 1];
        const int j_end = row_first[y + 2];
        for (int i = row_first[y]; i < row_first[y + 1]; i++) {
            while (j < j_end && runs[j].e <= runs[i].a) j++;
            for (int k = j; k < j_end && runs[k].a < runs[i].e; k++) {
                runs[i].touches++;
                const int ri = find_root(runs, i), rk = find_root(runs, k);
                // The earlier root stays: a run's parent never lies after it.
                if (ri != rk) runs[std::max(ri, rk)].parent = std::min(ri, rk);
            }
        }
    }
}

}  // namespace

// The regions are labelled from their runs instead of filled pixel by
// pixel.  The result is the fills' own: a hole is found at its first pixel
// column by column, so the holes are kept in that order.  The fills' seed
// stack holds at most one seed per overlap of two runs and side, so where
// a region has too many overlaps for it the fills decide (their stack
// would drop seeds); with the smoothing read on too.
int num_hole(int x0, int x1, int y0, int y1, pix* p, int threshold, holes_list* holes) {
    if (current_job && current_job->nrun > 0) return num_hole_by_fills(x0, x1, y0, y1, p, threshold, holes);
    if (holes) holes->num = 0;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w <= 2 || h <= 2) return 0;
    if (static_cast<long long>(w) * h > 0x7fffffffLL) return -1;  // as the copy would fail

    // Storage kept between calls: the count runs for every character.
    static std::vector<light_run> runs;
    static std::vector<int> row_first;
    static std::vector<unsigned char> light;
    static std::vector<light_region> regions;
    runs.clear();
    row_first.assign(static_cast<std::size_t>(h) + 1, 0);
    light_runs(p, x0, y0, w, h, threshold, runs, row_first, light);
    join_runs(runs.data(), row_first, h);

    // The regions in the order of their roots, the first run of each.
    regions.clear();
    static std::vector<int> region_of;
    region_of.assign(runs.size(), -1);
    const int run_count = static_cast<int>(runs.size());
    light_run* const run = runs.data();
    for (int i = 0; i < run_count; i++) {
        light_run& r = run[i];
        // A run's parent never lies after it, and the runs before this one
        // already point at their roots: the parent's parent is the root.
        const int root = run[r.parent].parent;
        r.parent = root;
        if (region_of[root] < 0) {
            region_of[root] = static_cast<int>(regions.size());
            light_region g;
            g.x0 = r.a, g.x1 = r.e - 1, g.y0 = g.y1 = r.y;
            g.seed_x = r.a, g.seed_y = r.y;
            regions.push_back(g);
        }
        light_region& g = regions[region_of[root]];
        g.size += r.e - r.a;
        g.x0 = std::min(g.x0, r.a);
        g.x1 = std::max(g.x1, r.e - 1);
        g.y1 = r.y;  // rows come in order
        if (r.a < g.seed_x) g.seed_x = r.a, g.seed_y = r.y;
        if (r.y == 0 || r.y == h - 1 || r.a == 0 || r.e == w) g.border = true;
        g.touches += r.touches;
    }
    // A fill pushes at most one seed per overlap and side, and one to start.
    for (const light_region& g : regions)
        if (1 + 2 * g.touches >= kSeedStackSize - 1) return num_hole_by_fills(x0, x1, y0, y1, p, threshold, holes);

    const bool tiny = w * h <= 40;
    static std::vector<const light_region*> found;
    found.clear();
    for (const light_region& g : regions)
        if (!g.border && (g.size > 1 || tiny)) found.push_back(&g);
    std::sort(found.begin(), found.end(), [](const light_region* a, const light_region* b) {
        return a->seed_x != b->seed_x ? a->seed_x < b->seed_x : a->seed_y < b->seed_y;
    });
    if (holes)
        for (const light_region* g : found) remember_hole(*holes, {g->size, g->seed_x, g->seed_y, g->x0, g->y0, g->x1, g->y1});
    return static_cast<int>(found.size());
}
