// smooth_big_chars: flips pixels that stick out of (or into) the outline of
// a big character, judged by two rings of neighbours around the pixel.
#include "segment/smooth.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <vector>

#include "image/light_run.h"
#include "rules/probes.h"
#include "segment/page_view.h"

namespace {

// The ring order: left, upper left, up, upper right, right, lower right,
// down, lower left.
constexpr int kRingX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kRingY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

struct ring_runs {
    int same;   // run of the pixel's own class
    int other;  // run of the other class that follows it
};

// Where a run of the pixel's class starts on the ring (after a pixel of
// the other class), how long it is and how long the other class follows;
// the ring is given as a bit mask (bit i set: ring pixel i is of the
// pixel's own class).
constexpr ring_runs runs_of(unsigned mask) {
    auto same = [mask](int i) { return ((mask >> (i % 8)) & 1) != 0; };
    int k = 0;
    while (k < 8 && !(same(k) && !same(k + 7))) k++;
    ring_runs r{0, 0};
    while (r.same < 8 && same(k + r.same)) r.same++;
    while (r.other < 8 && !same(k + r.same + r.other)) r.other++;
    return r;
}

// Every pixel of a big character asks this twice, so the 256 ring shapes
// are worked out once.
constexpr auto kRingRuns = [] {
    std::array<ring_runs, 256> t{};
    for (unsigned m = 0; m < 256; m++) t[m] = runs_of(m);
    return t;
}();

ring_runs ring_shape(const page_view& v, int x, int y, int distance, bool dark) {
    unsigned mask = 0;
    const pix* p = v.p;
    if (!v.filtered && x >= distance && y >= distance && x + distance < p->width && y + distance < p->height) {
        // The whole ring lies inside: read the bytes without bounds checks.
        const unsigned char* c = p->pixels + x + static_cast<long>(y) * p->width;
        for (int i = 0; i < 8; i++) {
            const int grey = c[distance * (kRingX[i] + kRingY[i] * p->width)] & ~7;
            if ((grey < v.threshold) == dark) mask |= 1u << i;
        }
    } else {
        for (int i = 0; i < 8; i++)
            if (v.dark(x + distance * kRingX[i], y + distance * kRingY[i]) == dark) mask |= 1u << i;
    }
    return kRingRuns[mask];
}

}  // namespace

int mean_stroke_width(const job* j, const box* b, int cap) {
    pix* p = b->image ? b->image : const_cast<pix*>(&j->page);
    const int cs = j->thresholdValue;
    const int w = b->x1 - b->x0 + 1;
    int sum = 0;
    // The two runs from the box's left edge rightwards, on the bytes when
    // no smoothing read is on and the row lies inside: the light one (at
    // most w pixels, passed a word at a time), then the dark one, which
    // may run on past the box (again at most w pixels, and never past the
    // page).
    const bool direct = !(current_job && current_job->nrun > 0) && b->x0 >= 0 && b->x0 < p->width;
    const int n = b->y1 - b->y0 - 1;
    // The rounded mean reaches the cap once sum + n / 2 >= cap * n.
    const long long enough = static_cast<long long>(cap) * n - n / 2;
    for (int y = b->y0 + 1; y < b->y1; y++) {
        if (!direct || y < 0 || y >= p->height || w <= 0) {
            const int white = run_length(p, b->x0, y, w, cs, 0, 3);
            sum += run_length(p, b->x0 + white, y, w, cs, 1, 3);
        } else {
            const unsigned char* row = p->pixels + static_cast<long>(y) * p->width;
            const int x = skip_light(row, b->x0, std::min(p->width, b->x0 + w), cs);
            sum += skip_dark(row, x, std::min(p->width, x + w), cs) - x;
        }
        if (sum >= enough) return cap;
    }
    return n > 0 ? std::min(cap, (sum + n / 2) / n) : std::min(cap, sum);
}

namespace {

// Per column of a box, the rows (a bit each, `words` words) that may hold
// a spike or notch.  Five ring pixels of the other class in a row always
// take in two orthogonal neighbours at right angles and the diagonal one
// between them, so only such a corner pixel is put here; a flip puts in
// the neighbours still to come, whose corners it may have made.
struct corner_rows {
    int box_cols = 0, words = 0;
    std::vector<std::uint64_t> bits;

    void clear(int cols, int rows) {
        box_cols = cols;
        words = (rows + 63) / 64;
        bits.assign(static_cast<size_t>(cols) * words, 0);
    }
    // Puts row r of box column c among those to test.
    void add(int c, int r) {
        if (c < box_cols && r >= 0 && r < words * 64)
            bits[static_cast<size_t>(c) * words + r / 64] |= std::uint64_t{1} << (r & 63);
    }
    // Puts the rows of the set bits of one row's corner word (bit k: box
    // column first + k).
    void add_row(int r, int first, std::uint64_t corner) {
        const std::uint64_t bit = std::uint64_t{1} << (r & 63);
        std::uint64_t* word = bits.data() + r / 64;
        for (; corner; corner &= corner - 1)
            word[static_cast<size_t>(first + std::countr_zero(corner)) * words] |= bit;
    }
};

// The classes (1 dark) of a box and a border of two pixels around it, row
// by row.  Reading the page once into it takes the bounds and smoothing
// checks out of the per-pixel ring tests; a flipped pixel is flipped here
// too, so the later tests of the same box see it as the page does.  One
// map serves every box in turn, so that its buffers are allocated once.
struct class_map {
    int x0 = 0, y0 = 0, cols = 0;
    std::vector<unsigned char> dark;
    std::vector<unsigned char> corner;  // scratch: the corner test of one row

    void load(const page_view& v, const box* b, corner_rows& corners) {
        x0 = b->x0 - 2;
        y0 = b->y0 - 2;
        cols = b->x1 - b->x0 + 5;
        const int rows = b->y1 - b->y0 + 5;
        const size_t n = static_cast<size_t>(cols) * rows;
        dark.resize(n);
        const pix* p = v.p;
        const bool inside = !v.filtered && x0 >= 0 && y0 >= 0 && x0 + cols <= p->width && y0 + rows <= p->height;
        for (int r = 0; r < rows; r++) {
            unsigned char* row = dark.data() + static_cast<size_t>(r) * cols;
            if (inside) {
                class_bytes(p->pixels + x0 + static_cast<long>(y0 + r) * p->width, row, cols, v.threshold, true);
            } else {
                for (int c = 0; c < cols; c++) row[c] = v.dark(x0 + c, y0 + r) ? 1 : 0;
            }
        }
        // The corner test row by row into one row of scratch, whose
        // corners are then put in by eight bytes at a time (they are few).
        const int box_cols = cols - 4, box_rows = rows - 4;
        corners.clear(box_cols, box_rows);
        corner.resize(static_cast<size_t>(box_cols));
        const long up = -static_cast<long>(cols), down = cols;
        for (int r = 0; r < box_rows; r++) {
            const unsigned char* d = dark.data() + static_cast<size_t>(r + 2) * cols + 2;
            unsigned char* row = corner.data();
            for (int i = 0; i < box_cols; i++) {
                const unsigned char c = d[i];
                const unsigned char l = d[i - 1] ^ c, rt = d[i + 1] ^ c, u = d[i + up] ^ c, w = d[i + down] ^ c;
                const unsigned char ul = d[i + up - 1] ^ c, ur = d[i + up + 1] ^ c;
                const unsigned char dl = d[i + down - 1] ^ c, dr = d[i + down + 1] ^ c;
                row[i] = static_cast<unsigned char>((l & u & ul) | (u & rt & ur) | (rt & w & dr) | (w & l & dl));
            }
            int c = 0;
            if constexpr (std::endian::native == std::endian::little) {
                for (; c + 8 <= box_cols; c += 8) {
                    std::uint64_t eight;
                    std::memcpy(&eight, row + c, sizeof eight);
                    if (eight) corners.add_row(r, c, (eight * 0x0102040810204080ull) >> 56);
                }
            }
            for (; c < box_cols; c++)
                if (row[c]) corners.add(c, r);
        }
    }
    unsigned char at(int x, int y) const { return dark[index(x, y)]; }
    void set(int x, int y, unsigned char value) { dark[index(x, y)] = value; }
    // The ring at the given distance as a bit mask of the pixels of class
    // `dark` (bit i: ring pixel i, in the order of kRingX and kRingY).
    unsigned ring(int x, int y, int distance, unsigned char dark_class) const {
        const size_t centre = index(x, y);
        unsigned mask = 0;
        const long step_y = static_cast<long>(distance) * cols;
        for (int i = 0; i < 8; i++) {
            const long offset = kRingX[i] * distance + kRingY[i] * step_y;
            if (dark[static_cast<size_t>(static_cast<long>(centre) + offset)] == dark_class) mask |= 1u << i;
        }
        return mask;
    }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y - y0) * cols + (x - x0); }
};

// The same map for a box whose map is at most 64 columns wide (most
// characters): a row is one word, bit c for map column c, so the test for
// five ring pixels of the other class in a row (which a spike or notch
// has) takes a few word operations per row, and a ring a few shifts.
struct narrow_map {
    static constexpr int kMaxColumns = 64;
    int x0 = 0, y0 = 0, cols = 0;
    std::vector<std::uint64_t> dark;

    static bool fits(const box* b) { return b->x1 - b->x0 + 5 <= kMaxColumns; }

    void load(const page_view& v, const box* b, corner_rows& corners) {
        x0 = b->x0 - 2;
        y0 = b->y0 - 2;
        cols = b->x1 - b->x0 + 5;
        const int rows = b->y1 - b->y0 + 5;
        dark.assign(static_cast<size_t>(rows), 0);
        const pix* p = v.p;
        const light_run_detail::light_test light(std::clamp((v.threshold + 7) & ~7, 0, 256));
        const bool inside = !v.filtered && x0 >= 0 && y0 >= 0 && x0 + cols <= p->width && y0 + rows <= p->height;
        for (int r = 0; r < rows; r++) {
            std::uint64_t row = 0;
            if (inside && std::endian::native == std::endian::little) {
                // Eight bytes to eight bits at a time, the last eight
                // overlapping those before (a map is at least 11 wide).
                const unsigned char* from = p->pixels + x0 + static_cast<long>(y0 + r) * p->width;
                for (int c = 0; c < cols; c += 8) {
                    const int at = std::min(c, cols - 8);
                    std::uint64_t eight;
                    std::memcpy(&eight, from + at, sizeof eight);
                    const std::uint64_t dark_high = light(eight) ^ light_run_detail::kHigh;
                    row |= (((dark_high >> 7) * 0x0102040810204080ull) >> 56) << at;
                }
            } else {
                for (int c = 0; c < cols; c++)
                    if (v.dark(x0 + c, y0 + r)) row |= std::uint64_t{1} << c;
            }
            dark[static_cast<size_t>(r)] = row;
        }
        const int box_cols = cols - 4, box_rows = rows - 4;
        corners.clear(box_cols, box_rows);
        const std::uint64_t box_columns = ((std::uint64_t{1} << box_cols) - 1) << 2;
        for (int r = 2; r < rows - 2; r++) {
            const std::uint64_t d = dark[static_cast<size_t>(r)];
            const std::uint64_t u = dark[static_cast<size_t>(r) - 1], w = dark[static_cast<size_t>(r) + 1];
            // Bit c of each: the neighbour in that direction differs.
            const std::uint64_t left = d ^ (d << 1), right = d ^ (d >> 1), up = d ^ u, down = d ^ w;
            const std::uint64_t up_left = d ^ (u << 1), up_right = d ^ (u >> 1);
            const std::uint64_t down_left = d ^ (w << 1), down_right = d ^ (w >> 1);
            // Whole words allow the test itself: five ring pixels of the
            // other class in a row (in ring order: left, upper left, up,
            // upper right, right, lower right, down, lower left).
            const std::uint64_t top = up_left & up & up_right, bottom = down_right & down & down_left;
            const std::uint64_t five = (left & top & right) | (top & right & down_right) |
                                       (up & up_right & right & down_right & down) |
                                       (up_right & right & bottom) | (right & bottom & left) |
                                       (bottom & left & up_left) | (down & down_left & left & up_left & up) |
                                       (down_left & left & top);
            corners.add_row(r - 2, 0, (five & box_columns) >> 2);
        }
    }
    unsigned char at(int x, int y) const { return bit(x - x0, y - y0); }
    void set(int x, int y, unsigned char value) {
        std::uint64_t& row = dark[static_cast<size_t>(y - y0)];
        const std::uint64_t b = std::uint64_t{1} << (x - x0);
        row = value ? row | b : row & ~b;
    }
    // The ring as in class_map: three pixels from the row above (upper
    // left first), the two beside, three from the row below (lower left
    // last), each row's shifted down to the ring's first column.
    unsigned ring(int x, int y, int distance, unsigned char dark_class) const {
        const int c = x - x0 - distance;
        const size_t r = static_cast<size_t>(y - y0);
        const size_t d = static_cast<size_t>(distance);
        // Bits 0, distance and 2 distance of a row to bits 0, 1 and 2.
        auto three = [distance](std::uint64_t row) {
            return static_cast<unsigned>((row & 1) | (row >> (distance - 1) & 2) | (row >> (2 * distance - 2) & 4));
        };
        static constexpr unsigned kReversed[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        const std::uint64_t middle = dark[r] >> c;
        const unsigned dark_ring = static_cast<unsigned>(middle & 1) | three(dark[r - d] >> c) << 1 |
                                   static_cast<unsigned>(middle >> (2 * distance) & 1) << 4 |
                                   kReversed[three(dark[r + d] >> c)] << 5;
        return dark_class ? dark_ring : dark_ring ^ 0xFFu;
    }

private:
    unsigned char bit(int c, int r) const {
        return static_cast<unsigned char>(dark[static_cast<size_t>(r)] >> c & 1);
    }
};

// The smoothing of one box on a map: its corner pixels column by column.
template <class Map>
int smooth_box(pix* p, const box* b, Map& m, corner_rows& corners, const int dark_value, const int light_value,
               unsigned char dark_after_lightening, unsigned char dark_after_darkening) {
    int changes = 0;
    const int box_rows = b->y1 - b->y0 + 1;
    for (int x = b->x0; x <= b->x1; x++) {
        const int c = x - b->x0;
        for (int word = 0; word < corners.words; word++) {
            // Taken afresh after every test: a flip adds the row below.
            for (;;) {
                std::uint64_t& bits = corners.bits[static_cast<size_t>(c) * corners.words + word];
                if (!bits) break;
                const int r = word * 64 + std::countr_zero(bits);
                bits &= bits - 1;
                if (r >= box_rows) break;
                const int y = b->y0 + r;
                const unsigned char dark = m.at(x, y);
                const unsigned ring1 = m.ring(x, y, 1, dark);
                // Four neighbours of the pixel's own class leave at most
                // four of the other on the ring: never a spike or notch.
                if ((ring1 & 0x55u) == 0x55u) continue;
                const ring_runs r1 = kRingRuns[ring1];
                if (r1.same > 3 || r1.other <= 4) continue;
                const ring_runs r2 = kRingRuns[m.ring(x, y, 2, dark)];
                if (r2.same <= 2 || r2.other <= 2) continue;
                // A spike or notch of the outline: the pixel changes
                // class, its marks stay.
                change_pixel(p, x, y, 7, dark ? dark_value : light_value);
                m.set(x, y, dark ? dark_after_lightening : dark_after_darkening);
                // Its neighbours still to come may have become corners.
                corners.add(c, r + 1);
                for (int dr = -1; dr <= 1; dr++) corners.add(c + 1, r + dr);
                changes++;
            }
        }
    }
    return changes;
}

}  // namespace

int smooth_big_chars(job* j) {
    pix* p = &j->page;
    const int cs = j->thresholdValue;
    if (j->verbose) std::fprintf(stderr, "# smooth big chars 7x16 cs=%d", cs);
    const int dark_value = (cs & 0xD8) | 0x20;
    const int light_value = (cs / 2) & ~7;
    // What a changed pixel reads as afterwards (change_pixel keeps the marks).
    const unsigned char dark_after_lightening = (dark_value & ~7) < cs ? 1 : 0;
    const unsigned char dark_after_darkening = (light_value & ~7) < cs ? 1 : 0;
    int changes = 0, treated = 0, visited = 0;
    const page_view v(p, cs);
    class_map wide;
    narrow_map narrow;
    corner_rows corners;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<box*>(w.data());
        visited++;
        if (b->c == PICTURE || b->x1 - b->x0 <= 5 || b->y1 - b->y0 <= 14) continue;
        if (mean_stroke_width(j, b, 3) <= 2) continue;
        treated++;
        if (v.filtered) {
            // The smoothing read depends on the neighbours' raw bytes, which
            // a change moves; read the page itself then.
            for (int x = b->x0; x <= b->x1; x++)
                for (int y = b->y0; y <= b->y1; y++) {
                    const bool dark = v.dark(x, y);
                    const ring_runs r1 = ring_shape(v, x, y, 1, dark);
                    if (r1.same > 3 || r1.other <= 4) continue;
                    const ring_runs r2 = ring_shape(v, x, y, 2, dark);
                    if (r2.same <= 2 || r2.other <= 2) continue;
                    change_pixel(p, x, y, 7, dark ? dark_value : light_value);
                    changes++;
                }
            continue;
        }
        if (narrow_map::fits(b)) {
            narrow.load(v, b, corners);
            changes += smooth_box(p, b, narrow, corners, dark_value, light_value, dark_after_lightening,
                                  dark_after_darkening);
        } else {
            wide.load(v, b, corners);
            changes += smooth_box(p, b, wide, corners, dark_value, light_value, dark_after_lightening,
                                  dark_after_darkening);
        }
    }
    if (j->verbose) std::fprintf(stderr, " ... %3d changes in %d of %d\n", changes, treated, visited);
    return 0;
}
