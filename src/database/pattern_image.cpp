// Pattern images: cutting a box out of its page, the pattern box record,
// and freeing (see pattern_image.h).
#include "database/pattern_image.h"

#include <cstdlib>
#include <new>

box* new_pattern_box(pix* image) {
    box* b = box_new(nullptr);
    // On failure the image is left untouched and stays the caller's to free.
    if (!b) return nullptr;
    b->x0 = 0;
    b->y0 = 0;
    b->x1 = image->width - 1;
    b->y1 = image->height - 1;
    b->ref_x = 1;
    b->ref_y = 1;
    b->line = -1;
    b->image = image;
    return b;
}

pix* cut_box_image(const box* b) {
    // Both corners are inclusive: x0 = 10 and x1 = 14 give 5.
    const long long w = static_cast<long long>(b->x1) - b->x0 + 1;
    const long long h = static_cast<long long>(b->y1) - b->y0 + 1;
    // The 2^30 cap keeps w, h and their product within int for the casts below.
    if (w <= 0 || h <= 0 || w * h > (1LL << 30) || !b->image) return nullptr;
    pix* p = new (std::nothrow) pix{};
    if (!p) return nullptr;
    p->pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(w * h)));
    if (!p->pixels || copybox(b->image, b->x0, b->y0, static_cast<int>(w), static_cast<int>(h), p,
                              static_cast<int>(w * h)) != 0) {
        // After a failed malloc pixels is null, which std::free accepts, so both failures share
        // this path.
        free_pattern_image(p);
        return nullptr;
    }
    return p;
}

void free_pattern_image(pix* p) {
    if (!p) return;
    // Pixels come from malloc but the record from new, so their releases differ.
    std::free(p->pixels);
    delete p;
}
