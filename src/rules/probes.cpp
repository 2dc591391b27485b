// The pixel probes: runs, crossings, colours of a rectangle, shares of a
// line, the wall-following path test and the guided walk.  Each is a plain
// loop over pixel reads without allocation.
#include "rules/probes.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/error.h"
#include "image/light_run.h"
#include "main/job.h"

namespace {

// Reads the colour of pixels the way read_pixel does (white outside, the
// smoothing read while the job asks for it), but decides once per probe
// whether the smoothing read is on, so the common case is a plain load.
struct colour_reader {
    pix* p;
    int threshold;
    bool filtered;
    colour_reader(pix* image, int t)
        : p(image), threshold(t), filtered(current_job && current_job->nrun > 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < p->width && y < p->height; }
    int value(int x, int y) const {
        if (!inside(x, y)) return 248;
        if (filtered) return read_pixel(p, x, y);
        return p->pixels[x + y * p->width] & ~7;
    }
    // 1 black, 0 white.
    int colour(int x, int y) const { return value(x, y) < threshold ? 1 : 0; }
};

struct line_walk {
    int x, y;        // current pixel
    int end_major;   // major coordinate of the end point
    bool x_major;
    int minor_step;  // -1, 0 or 1
    int major_len, minor_len;
    int error;
};

// Bresenham from the end with the smaller major coordinate to the other,
// both end points included.
line_walk start_line(int x0, int y0, int x1, int y1) {
    const int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    line_walk w{};
    w.x_major = adx > ady;
    const bool swap = w.x_major ? x1 < x0 : y1 < y0;
    if (swap) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    w.x = x0;
    w.y = y0;
    w.major_len = w.x_major ? adx : ady;
    w.minor_len = w.x_major ? ady : adx;
    const int minor_delta = w.x_major ? y1 - y0 : x1 - x0;
    w.minor_step = (minor_delta > 0) - (minor_delta < 0);
    w.end_major = w.x_major ? x1 : y1;
    w.error = 2 * w.minor_len - w.major_len;
    return w;
}

bool line_more(const line_walk& w) { return (w.x_major ? w.x : w.y) <= w.end_major; }

void line_advance(line_walk& w) {
    int& major = w.x_major ? w.x : w.y;
    int& minor = w.x_major ? w.y : w.x;
    major++;
    if (w.error > 0) {
        w.error += 2 * (w.minor_len - w.major_len);
        minor += w.minor_step;
    } else {
        w.error += 2 * w.minor_len;
    }
}

constexpr int step_x[5] = {0, 0, 0, 1, -1};  // by direction code 1 up .. 4 left
constexpr int step_y[5] = {0, -1, 1, 0, 0};

}  // namespace

int probe_reads::run_length(pix* p, int x, int y, int max_len, int threshold, int colour, int direction) {
    const colour_reader r(p, threshold);
    if (!r.inside(x, y) || direction < 1 || direction > 4 || max_len <= 0) return 0;
    const int sx = step_x[direction], sy = step_y[direction];
    int n = 0;
    for (;;) {
        if (r.colour(x, y) != colour) return n;
        if (++n >= max_len) return n;
        x += sx;
        y += sy;
        if (!r.inside(x, y)) return n;
    }
}

int probe_reads::line_crossings(int x0, int x1, int y0, int y1, pix* p, int threshold) {
    const colour_reader r(p, threshold);
    const int dx = x1 - x0, dy = y1 - y0;
    const int n = std::max(std::abs(dx), std::abs(dy));
    int count = 0, previous = 0;
    if (!r.filtered && n > 0 && r.inside(x0, y0) && r.inside(x1, y1)) {
        // Both ends inside, so every point between is: the points
        // x0 + i*dx/n (rounded toward zero, as the division does) are
        // stepped with running remainders and read straight from the bytes.
        const int ax = std::abs(dx), ay = std::abs(dy);
        const long step_x = dx < 0 ? -1 : 1, step_y = dy < 0 ? -p->width : p->width;
        const unsigned char* q = p->pixels + x0 + static_cast<long>(y0) * p->width;
        int rx = 0, ry = 0;
        for (int i = 0; i <= n; i++) {
            const int c = (*q & ~7) < threshold ? 1 : 0;
            if (c && !previous) count++;
            previous = c;
            rx += ax;
            if (rx >= n) {
                rx -= n;
                q += step_x;
            }
            ry += ay;
            if (ry >= n) {
                ry -= n;
                q += step_y;
            }
        }
        return count;
    }
    for (int i = 0; i <= n; i++) {
        const int x = n ? x0 + i * dx / n : x0;
        const int y = n ? y0 + i * dy / n : y0;
        const int c = r.colour(x, y);
        if (c && !previous) count++;
        previous = c;
    }
    return count;
}

namespace {

// Black pixels after a white one along a row of n pixels, the pixel
// before the first counting as white: eight bytes at a time, each
// byte's left neighbour shifted in beside it.  The last few pixels are
// read as the end of a word that reaches back over pixels already
// counted (or before the row, when the image's bytes reach back eight
// from the row's end), whose starts are masked off.
int row_crossings(const unsigned char* image, const unsigned char* q, int n, int below) {
    if (below <= 0) return 0;    // nothing is black
    if (below > 255) return 1;   // everything is: one run
    if constexpr (std::endian::native != std::endian::little) {
        // The shifts below move a byte to the next higher address only on
        // a little-endian machine.
        int count = 0;
        bool previous_black = false;
        for (int i = 0; i < n; i++) {
            const bool b = q[i] < below;
            count += b && !previous_black;
            previous_black = b;
        }
        return count;
    }
    const light_run_detail::light_test light(below);
    auto starts_in = [](std::uint64_t l, std::uint64_t before) {
        const std::uint64_t starts = ~l & light_run_detail::kHigh & ((l << 8) | (before >> 56));
        // One bit per byte at most: the sum of the bytes is the count.
        return static_cast<int>(((starts >> 7) * 0x0101010101010101ull) >> 56);
    };
    int count = 0, i = 0;
    std::uint64_t before = light_run_detail::kHigh;  // the light bit of the pixel before, in byte 7's place
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, q + i, sizeof w);
        const std::uint64_t l = light(w);
        count += starts_in(l, before);
        before = l;
    }
    const int left = n - i;
    if (left == 0) return count;
    if (q + n - image >= 8) {
        std::uint64_t w;
        std::memcpy(&w, q + n - 8, sizeof w);
        std::uint64_t l = light(w);
        // Byte 7 - left is the pixel before the rest: counted already, or
        // before the row and so white.
        if (i == 0) l |= std::uint64_t{0x80} << (8 * (7 - left));
        const std::uint64_t rest = ~std::uint64_t{0} << (8 * (8 - left));
        const std::uint64_t starts = ~l & light_run_detail::kHigh & (l << 8) & rest;
        return count + static_cast<int>(((starts >> 7) * 0x0101010101010101ull) >> 56);
    }
    bool previous_black = !(before >> 63);
    for (; i < n; i++) {
        const bool b = q[i] < below;
        count += b && !previous_black;
        previous_black = b;
    }
    return count;
}

}  // namespace

int probe_reads::byte_straight_crossings(const unsigned char* pixels, int width, int x0, int x1, int y0, int y1,
                                         int below) {
    const unsigned char* q = pixels + std::min(x0, x1) + static_cast<long>(std::min(y0, y1)) * width;
    if (y0 == y1) return row_crossings(pixels, q, std::abs(x1 - x0) + 1, below);
    const int n = std::abs(y1 - y0);
    int count = 0;
    bool previous_black = false;
    for (int i = 0; i <= n; i++, q += width) {
        const bool b = *q < below;
        count += b && !previous_black;
        previous_black = b;
    }
    return count;
}

int probe_reads::rect_colours(int x0, int x1, int y0, int y1, pix* p, int threshold, int mask) {
    const colour_reader r(p, threshold);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, p->width - 1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, p->height - 1);
    if (y1 < y0) return 0;
    int found = 0;
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            found |= r.colour(x, y) ? 1 : 2;
            if ((found & mask) == mask) return mask;
        }
    }
    return found & mask;
}

int line_other_share(int x0, int y0, int x1, int y1, pix* p, int threshold, int mode) {
    const colour_reader r(p, threshold);
    const int c = mode & 1;
    int same = 0, other = 0;
    for (line_walk w = start_line(x0, y0, x1, y1); line_more(w); line_advance(w)) {
        if (r.colour(w.x, w.y) == c) same++;
        else other++;
    }
    return (mode & ~1) * other / (other + same);
}

int line_blocked_share(int x0, int y0, int x1, int y1, pix* p, int threshold, int mode) {
    const colour_reader r(p, threshold);
    const int c = mode & 1;
    int blocked = 0, free = 0;
    int state = 3;  // bit 1: first side walled in, bit 2: second side
    line_walk w = start_line(x0, y0, x1, y1);
    // The two sides: below and above for a flat line, right and left for a steep one.
    const int ax = w.x_major ? 0 : 1, ay = w.x_major ? 1 : 0;
    for (; line_more(w); line_advance(w)) {
        if (r.colour(w.x, w.y) != c) {
            state = 3;
            blocked++;
            continue;
        }
        if (r.colour(w.x + ax, w.y + ay) == c) state &= ~1;
        if (r.colour(w.x - ax, w.y - ay) == c) state &= ~2;
        if (state) blocked++;
        else free++;
    }
    return (mode & ~1) * blocked / (blocked + free);
}

int path_connects(pix* p, int x0, int y0, int x1, int y1, int threshold) {
    const colour_reader r(p, threshold);
    const int rx0 = std::min(x0, x1), rx1 = std::max(x0, x1);
    const int ry0 = std::min(y0, y1), ry1 = std::max(y0, y1);
    if (x0 == x1 && y0 == y1) return 1;
    const int colour = r.colour(x0, y0);
    // Directions in counter-clockwise order on the page: up, left, down, right.
    constexpr int dir_x[4] = {0, -1, 0, 1};
    constexpr int dir_y[4] = {-1, 0, 1, 0};
    int x = x0, y = y0, d = 0;
    // Moving turns left and staying turns right; that step is one-to-one on
    // (position, direction), so the walk always comes back to its start.
    for (;;) {
        const int nx = x + dir_x[d], ny = y + dir_y[d];
        if (nx >= rx0 && nx <= rx1 && ny >= ry0 && ny <= ry1 && r.colour(nx, ny) == colour) {
            x = nx;
            y = ny;
            d = (d + 1) & 3;
        } else {
            d = (d + 3) & 3;
        }
        if (x == x1 && y == y1) return 1;
        if (x == x0 && y == y0 && d == 0) return 0;
    }
}

void guided_walk(pix* p, int& x, int& y, int x0, int x1, int y0, int y1, int threshold,
                 int action_white, int action_black) {
    const colour_reader r(p, threshold);
    if (!r.inside(x0, y0)) return;
    // Two actions that undo each other would swing between two pixels for
    // ever; no walk that gets anywhere needs more moves than this.
    long long moves_left = static_cast<long long>(x1 - x0 + 1) + (y1 - y0 + 1) + 2;
    while (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
        const int action = r.colour(x, y) ? action_black : action_white;
        TARN_CHECK(action == 1 || action == 2 || action == 3 || action == 4 || action == 7, "pgm2asc");
        switch (action) {
            case 1: y--; break;
            case 2: y++; break;
            case 3: x++; break;
            case 4: x--; break;
            default: return;  // 7: stop
        }
        if (--moves_left < 0) return;
    }
}
