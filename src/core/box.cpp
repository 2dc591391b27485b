// The box record: creation, copying with its alternative strings, freeing,
// cutting a box's pixels into a small image, and the sort orders.
//
// Alternative strings are malloc'd (strdup) and released with free().
#include "core/box.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "main/job.h"

box* box_new(const box* templ) {
    box* b = new (std::nothrow) box{};  // a fresh box starts all zero
    if (!b) return nullptr;
    if (!templ) return b;
    *b = *templ;
    const int n = b->numac < MAX_ALTERNATIVES ? b->numac : MAX_ALTERNATIVES;
    for (int i = 0; i < n; i++)
        if (b->alt_string[i]) b->alt_string[i] = strdup(b->alt_string[i]);  // NULL when out of memory
    return b;
}

int box_free_alternatives(box* b) {
    if (!b) return 0;
    const int n = b->numac < MAX_ALTERNATIVES ? b->numac : MAX_ALTERNATIVES;
    for (int i = 0; i < n; i++) {
        std::free(b->alt_string[i]);
        b->alt_string[i] = nullptr;
    }
    b->numac = 0;
    return 0;
}

int box_free(box* b) {
    if (!b) return 0;
    box_free_alternatives(b);
    delete b;
    return 0;
}

int box_free_data(void* b) { return box_free(static_cast<box*>(b)); }

namespace {

// to[i] = from[i] & ~7 for i < n, eight bytes at a time (the last word
// overlapping the one before): a character's rows are too short for the
// vectorised loop to leave its scalar tail.
void clear_marks(const unsigned char* from, unsigned char* to, int n) {
    if (n < 8) {
        for (int i = 0; i < n; i++) to[i] = static_cast<unsigned char>(from[i] & ~7);
        return;
    }
    for (int i = 0;; i += 8) {
        if (i > n - 8) i = n - 8;
        std::uint64_t w;
        std::memcpy(&w, from + i, sizeof w);
        w &= 0xF8F8F8F8F8F8F8F8ull;
        std::memcpy(to + i, &w, sizeof w);
        if (i == n - 8) break;
    }
}

}  // namespace

int copybox(pix* source, int x, int y, int dx, int dy, pix* target, int capacity) {
    if (!target || !target->pixels || dx < 0 || dy < 0 ||
        static_cast<long long>(dx) * dy > capacity) {
        std::fprintf(stderr, " error-copybox x=%5d %5d  d=%5d %5d\n", x, y, dx, dy);
        return 1;
    }
    if (source && !(current_job && current_job->nrun > 0)) {
        // No smoothing read: the grey bytes with their marks cleared, white
        // outside the source, row by row.
        for (int j = 0; j < dy; j++) {
            unsigned char* row = target->pixels + static_cast<long>(j) * dx;
            const int sy = y + j;
            if (sy < 0 || sy >= source->height) {
                std::memset(row, 248, static_cast<size_t>(dx));
                continue;
            }
            const unsigned char* from = source->pixels + static_cast<long>(sy) * source->width;
            // The columns inside the source, and white on either side.
            const int first = std::clamp(-x, 0, dx), last = std::clamp(source->width - x, first, dx);
            for (int i = 0; i < first; i++) row[i] = 248;
            clear_marks(from + x + first, row + first, last - first);
            for (int i = last; i < dx; i++) row[i] = 248;
        }
    } else {
        for (int j = 0; j < dy; j++)
            for (int i = 0; i < dx; i++)
                target->pixels[i + j * dx] = static_cast<unsigned char>(read_pixel(source, x + i, y + j));
    }
    target->width = dx;
    target->height = dy;
    target->bpp = 1;
    return 0;
}

int box_order(const void* a, const void* b) {
    const box* ba = static_cast<const box*>(a);
    const box* bb = static_cast<const box*>(b);
    if (bb->line < ba->line) return 1;
    if (bb->line == ba->line && bb->x0 < ba->x0) return 1;
    return -1;
}

int compare_ints(const void* a, const void* b) {
    const int ia = *static_cast<const int*>(a);
    const int ib = *static_cast<const int*>(b);
    return (ia > ib) - (ia < ib);
}
