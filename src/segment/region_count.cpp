// Object and hole counts on a private copy of a rectangle, filled with
// mark 7 region by region.
#include "segment/region_count.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/box.h"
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

int num_hole(int x0, int x1, int y0, int y1, pix* p, int threshold, holes_list* holes) {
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
