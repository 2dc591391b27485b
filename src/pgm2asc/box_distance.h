// How different two boxes look, pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "core/box.h"
#include "image/pix.h"

// 0 for the same shape up to 100; 100 at once when the sizes differ by
// more than a sixteenth.
int box_distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold);

// box_distance when it is at most limit (0 .. 99), else some value above
// limit, found sooner: the comparison stops once the pixels seen cannot
// bring the distance down to limit.  The trace of small distances is the
// same as box_distance's for every limit of at least 9.
int box_distance_within(pix* image_a, const box* a, pix* image_b, const box* b, int threshold, int limit);

// The dark pixels around a box, one 64-bit row per page row from (x, y):
// bit k of row r is pixel (x + k, y + r).  It spans what a comparison of
// the box with any box of a size it may match reads (the box, the larger
// partner's extra columns and rows, and the neighbours around them), up
// to 64 columns.  Taken once per box, it makes each comparison a few word
// operations per row instead of a dozen pixel reads per pixel.
struct box_bits {
    int x = 0, y = 0;
    int columns = 0;     // at most 64
    bool whole = false;  // it holds every pixel any comparison of the box reads
    std::vector<std::uint64_t> bits;
    int rows() const { return static_cast<int>(bits.size()); }
};

// Whether the sizes of a and b are near enough for box_distance to compare
// their pixels (else it is 100 at once).
bool box_sizes_comparable(const box* a, const box* b);

// The packing of b on image at the threshold, read as box_distance reads
// pixels (the smoothing read included while it is on).
box_bits pack_box_bits(pix* image, const box* b, int threshold);

// box_distance_within of a and b on one image, from their packings where
// these cover the comparison (boxes up to about 60 pixels wide; a wider
// box has an empty packing), else from the image.  The packings must be of the image as it is now.
int box_distance_packed(pix* image, const box* a, const box_bits& pa, const box* b, const box_bits& pb, int threshold,
                        int limit);
