// The pixel distance of two boxes: boxes of clearly different size are
// 100 apart at once; otherwise every pixel of the larger size is compared,
// a disagreement costs more when the neighbourhood disagrees too (a shape
// difference, not an edge pixel), and a descender or ascender that one box
// has and the other lacks adds a fixed amount.
#include "pgm2asc/box_distance.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "main/job.h"
#include "segment/page_view.h"

namespace {

// The pixel reads of a rectangle known to lie inside its image, with no
// smoothing read on: the bytes themselves, without bounds checks.
struct inside_view {
    const unsigned char* pixels;
    int width, threshold;
    bool dark(int x, int y) const { return (pixels[x + static_cast<long>(y) * width] & ~7) < threshold; }
};

// The comparison of two boxes of W x H pixels from their corners, the
// neighbours rx, ry away included: bad and good weights, or false once
// bad passes give_up (when that is not negative).
template <typename ViewA, typename ViewB>
bool compare_pixels(const ViewA& va, const ViewB& vb, const box* a, const box* b, int W, int H, long long give_up,
                    long long& bad, long long& good) {
    const int rx = W / 32 + 1, ry = H / 32 + 1;
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const int ax = a->x0 + x, ay = a->y0 + y, bx = b->x0 + x, by = b->y0 + y;
            if (va.dark(ax, ay) == vb.dark(bx, by)) {
                good += 8;
                continue;
            }
            int n = 0;
            for (int j = -1; j <= 1; j++)
                for (int i = -1; i <= 1; i++) {
                    if (i == 0 && j == 0) continue;
                    if (va.dark(ax + i * rx, ay + j * ry) != vb.dark(bx + i * rx, by + j * ry)) n++;
                }
            bad += n >= 2 ? 16 * (n - 1) : 1;
        }
        if (give_up >= 0 && bad > give_up) return false;
    }
    return true;
}

// Whether the comparison's reads from the box's corner (W x H pixels and
// the neighbours rx, ry around them) all lie inside the image.
bool reads_inside(const pix* p, const box* b, int W, int H) {
    const int rx = W / 32 + 1, ry = H / 32 + 1;
    return b->x0 - rx >= 0 && b->y0 - ry >= 0 && b->x0 + W - 1 + rx < p->width && b->y0 + H - 1 + ry < p->height;
}

// The set bits of a word.  Without a popcount instruction in the target,
// std::popcount is a call into the runtime; this stays inline.
int bit_count(std::uint64_t v) {
#if defined(__POPCNT__)
    return std::popcount(v);
#else
    v = v - ((v >> 1) & 0x5555555555555555ULL);
    v = (v & 0x3333333333333333ULL) + ((v >> 2) & 0x3333333333333333ULL);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((v * 0x0101010101010101ULL) >> 56);
#endif
}

// The disagreement of two packed windows over the W + 2 rx columns a
// comparison reads, row r of what it reads: bit k is column k.
struct packed_pair {
    const std::uint64_t* a;
    const std::uint64_t* b;
    int column_a, column_b;
    std::uint64_t mask;
    std::uint64_t disagreement(int r) const { return ((a[r] >> column_a) ^ (b[r] >> column_b)) & mask; }
};

// The comparison on packed rows: the same weights, row by row, as
// compare_pixels.  A pixel's neighbour rx, ry away disagrees where the
// disagreement mask of its row shifted says so.  A disagreeing pixel with
// n disagreeing neighbours costs 1 for n < 2 and 16 (n - 1) otherwise,
// that is 16 n - 16 plus 17 for n = 0 and 1 for n = 1, which the bit
// counts of n's binary digits, summed over the row's pixels, give.
bool compare_packed(const packed_pair& pp, int W, int H, int rx, int ry, long long give_up, long long& bad,
                    long long& good) {
    const std::uint64_t mask = W == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << W) - 1;
    for (int y = 0; y < H; y++) {
        const int r = y + ry;
        const std::uint64_t rows[3] = {pp.disagreement(r - ry), pp.disagreement(r), pp.disagreement(r + ry)};
        const std::uint64_t d = (rows[1] >> rx) & mask;
        if (d == 0) {
            good += 8LL * W;
        } else {
            // The eight neighbour masks summed bit by bit in binary
            // (ones, twos, fours, eights) by carry-save adders.
            const int s2 = 2 * rx;
            const std::uint64_t x0 = rows[0] & d, x1 = (rows[0] >> rx) & d, x2 = (rows[0] >> s2) & d;
            const std::uint64_t x3 = rows[1] & d, x4 = (rows[1] >> s2) & d;
            const std::uint64_t x5 = rows[2] & d, x6 = (rows[2] >> rx) & d, x7 = (rows[2] >> s2) & d;
            auto add3 = [](std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t& carry) {
                const std::uint64_t u = a ^ b;
                carry = (a & b) | (c & u);
                return u ^ c;
            };
            std::uint64_t c1, c2, c3, c4;
            const std::uint64_t s_a = add3(x0, x1, x2, c1), s_b = add3(x3, x4, x5, c2);
            const std::uint64_t s_c = add3(s_a, s_b, x6, c3);
            const std::uint64_t ones = s_c ^ x7;
            c4 = s_c & x7;
            std::uint64_t f1;
            const std::uint64_t t_a = add3(c1, c2, c3, f1);
            const std::uint64_t twos = t_a ^ c4, f2 = t_a & c4;
            const std::uint64_t fours = f1 ^ f2, eights = f1 & f2;
            const std::uint64_t high = twos | fours | eights;  // two or more
            long long sum = bit_count(ones) + 2LL * bit_count(twos);
            if (fours | eights) sum += 4LL * bit_count(fours) + 8LL * bit_count(eights);
            const int diff = bit_count(d);
            good += 8LL * (W - diff);
            bad += 16 * sum - 16LL * diff + 17LL * bit_count(d & ~(ones | high)) + bit_count(ones & ~high);
        }
        if (give_up >= 0 && bad > give_up) return false;
    }
    return true;
}

// The rows a packing holds for a comparison reading W + 2 rx columns and
// H + 2 ry rows from (x, y): the offset of (x, y) in the window, or false
// when the window does not cover them.
bool window_covers(const box_bits& p, int x, int y, int W, int H, int rx, int ry, int& column, int& row) {
    column = x - rx - p.x, row = y - ry - p.y;
    return column >= 0 && row >= 0 && column + W + 2 * rx <= p.columns && row + H + 2 * ry <= p.rows();
}

// The distance, or early some value above limit once the disagreement
// seen so far cannot end at limit or below.  With packings of both boxes
// that cover what the comparison reads, the packed rows are compared.
int distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold, int limit, const box_bits* pa,
             const box_bits* pb) {
    const int wa = a->x1 - a->x0 + 1, ha = a->y1 - a->y0 + 1;
    const int wb = b->x1 - b->x0 + 1, hb = b->y1 - b->y0 + 1;
    const int W = wa > wb ? wa : wb, H = ha > hb ? ha : hb;
    if (std::abs(wa - wb) > W / 16 + 1 || std::abs(ha - hb) > H / 16 + 1) return 100;

    long long bad = 0, good = 0;
    // Only a descender or ascender missing in b against a counts.
    if (2 * a->y1 > a->m3 + a->m4 && 2 * b->y1 < b->m3 + b->m4) bad = 128;
    if (2 * a->y0 > a->m1 + a->m2 && 2 * b->y0 < b->m1 + b->m2) bad += 128;

    // good never exceeds 8 W H, so once (100 - limit) bad > limit 8 W H
    // the result is above limit whatever the rest of the pixels say.
    const long long give_up = limit < 100 ? static_cast<long long>(limit) * 8 * W * H / (100 - limit) : -1;

    const int rx = W / 32 + 1, ry = H / 32 + 1;
    int ca = 0, ra = 0, cb = 0, rb = 0;
    bool whole;
    if (pa && pb && window_covers(*pa, a->x0, a->y0, W, H, rx, ry, ca, ra) &&
        window_covers(*pb, b->x0, b->y0, W, H, rx, ry, cb, rb)) {
        const int E = W + 2 * rx;
        const packed_pair pp{pa->bits.data() + ra, pb->bits.data() + rb, ca, cb,
                             E == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << E) - 1};
        whole = compare_packed(pp, W, H, rx, ry, give_up, bad, good);
    } else {
        const page_view va(image_a, threshold), vb(image_b, threshold);
        const bool direct = !va.filtered && reads_inside(image_a, a, W, H) && reads_inside(image_b, b, W, H);
        whole = direct ? compare_pixels(inside_view{image_a->pixels, image_a->width, threshold},
                                        inside_view{image_b->pixels, image_b->width, threshold}, a, b, W, H,
                                        give_up, bad, good)
                       : compare_pixels(va, vb, a, b, W, H, give_up, bad, good);
    }
    if (!whole) return 100;
    if (good + bad == 0) return 99;
    const int rc = static_cast<int>((100 * bad + good + bad - 1) / (good + bad));
    if (rc <= 9 && (current_job->verbose & 7))
        std::fprintf(stderr, "\n#  distance rc=%d good=%d bad=%d", rc, static_cast<int>(good), static_cast<int>(bad));
    return rc;
}

}  // namespace

int box_distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold) {
    return distance(image_a, a, image_b, b, threshold, 100, nullptr, nullptr);
}

int box_distance_within(pix* image_a, const box* a, pix* image_b, const box* b, int threshold, int limit) {
    return distance(image_a, a, image_b, b, threshold, limit, nullptr, nullptr);
}

bool box_sizes_comparable(const box* a, const box* b) {
    const int wa = a->x1 - a->x0 + 1, ha = a->y1 - a->y0 + 1;
    const int wb = b->x1 - b->x0 + 1, hb = b->y1 - b->y0 + 1;
    const int W = wa > wb ? wa : wb, H = ha > hb ? ha : hb;
    return std::abs(wa - wb) <= W / 16 + 1 && std::abs(ha - hb) <= H / 16 + 1;
}

box_bits pack_box_bits(pix* image, const box* b, int threshold) {
    // The widest comparison a box takes part in is with a box a sixteenth
    // and a pixel wider, and reads a thirty-second and a pixel beyond it.
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    const int W = w + w / 15 + 2, H = h + h / 15 + 2;
    const int rx = W / 32 + 1, ry = H / 32 + 1;
    box_bits p;
    p.x = b->x0 - rx, p.y = b->y0 - ry;
    // Too wide for a row even beside a box of its own size: every
    // comparison reads the image, and the packing stays empty.
    if (w + 2 * (w / 32 + 1) > 64) return p;
    const int rows = H + 2 * ry;
    p.columns = std::min(64, W + 2 * rx);
    p.whole = p.columns == W + 2 * rx;
    p.bits.assign(static_cast<std::size_t>(rows), 0);
    const page_view v(image, threshold);
    const bool direct = !v.filtered && p.x >= 0 && p.y >= 0 && p.x + p.columns <= v.width && p.y + rows <= v.height;
    for (int r = 0; r < rows; r++) {
        std::uint64_t bits = 0;
        if (direct) {
            const unsigned char* row = &v.byte(p.x, p.y + r);
            for (int c = 0; c < p.columns; c++) bits |= static_cast<std::uint64_t>((row[c] & ~7) < threshold) << c;
        } else {
            for (int c = 0; c < p.columns; c++)
                if (v.dark(p.x + c, p.y + r)) bits |= std::uint64_t{1} << c;
        }
        p.bits[static_cast<std::size_t>(r)] = bits;
    }
    return p;
}

int box_distance_packed(pix* image, const box* a, const box_bits& pa, const box* b, const box_bits& pb, int threshold,
                        int limit) {
    return distance(image, a, image, b, threshold, limit, &pa, &pb);
}
