// Passing over blank paper (or over ink) eight bytes at a time.  A byte is
// light when, its three mark bits cleared, it is at or above the
// threshold, that is when the byte itself is at or above the threshold
// rounded up to a multiple of eight; the test of eight bytes at once is
// done on one 64-bit word, with no carry from byte to byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace light_run_detail {

constexpr std::uint64_t kHigh = 0x8080808080808080ull, kLow = 0x7f7f7f7f7f7f7f7full;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// The high bit of each byte of the word set when that byte is light
// (at or above least, 0 <= least <= 256): with the low seven bits of a
// byte plus add, the high bit says whether they reach the low seven bits
// of least (from 128 on) or least itself (below 128); never more than 255,
// so no carry.  At 0 every byte is light, at 256 none.
inline std::uint64_t light_add(int least) {
    return kOnes * static_cast<std::uint64_t>(128 - (least >= 128 ? least - 128 : least));
}
template <bool High>
std::uint64_t light_bytes(std::uint64_t w, std::uint64_t add) {
    const std::uint64_t reach = (w & kLow) + add;
    return (High ? w & reach : w | reach) & kHigh;
}
struct light_test {
    bool high;
    std::uint64_t add;
    explicit light_test(int least) : high(least >= 128), add(light_add(least)) {}
    std::uint64_t operator()(std::uint64_t w) const {
        return high ? light_bytes<true>(w, add) : light_bytes<false>(w, add);
    }
};

// The index (0..7) of the first byte in memory order whose high bit is
// set in mask (nonzero).
inline int first_byte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(mask) >> 3;
    else return std::countl_zero(mask) >> 3;
}

}  // namespace light_run_detail

// The word tests for one threshold, worked out once for the many runs of
// a page.
class run_scan {
public:
    explicit run_scan(int threshold) : run_scan(clamped_least(threshold), nullptr) {}
    // The tests against any least light byte (0 .. 256; below and above
    // are taken as 0 and 256), not one rounded up to a multiple of 8.
    static run_scan at_least(int least) { return run_scan(least <= 0 ? 0 : least > 255 ? 256 : least, nullptr); }
    int least() const { return least_; }
    // The first column from x on (below n) whose byte in row is dark with
    // marks cleared ((b & ~7) < threshold), or n when there is none.
    int skip_light(const unsigned char* row, int x, int n) const {
        return high_ ? skip<true, true>(row, x, n) : skip<false, true>(row, x, n);
    }
    // The first column from x on (below n) whose byte in row is light with
    // marks cleared ((b & ~7) >= threshold), or n when there is none.
    int skip_dark(const unsigned char* row, int x, int n) const {
        return high_ ? skip<true, false>(row, x, n) : skip<false, false>(row, x, n);
    }

private:
    run_scan(int least, std::nullptr_t) : least_(least), add_(light_run_detail::light_add(least)), high_(least >= 128) {}
    // The smallest light byte: the threshold rounded up to a multiple of
    // 8, and 0 (all light) or 256 (none) beyond the bytes' range.
    static int clamped_least(int threshold) {
        if (threshold <= 0) return 0;
        if (threshold > 248) return 256;
        return (threshold + 7) & ~7;
    }
    template <bool High, bool Light>
    int skip(const unsigned char* row, int x, int n) const {
        using namespace light_run_detail;
        // Where nothing can go on the run, a start past the end gives the end.
        if (x > n && least_ == (Light ? 256 : 0)) return n;
        auto word = [row](int at) {
            std::uint64_t w;
            std::memcpy(&w, row + at, sizeof w);
            return w;
        };
        // The high bits of the bytes of a word that end the run.
        auto ends = [this](std::uint64_t w) { return light_bytes<High>(w, add_) ^ (Light ? kHigh : 0); };
        // The first word alone: most runs (of letters and the gaps
        // between them) end within it.
        if (x + 8 <= n) {
            if (const std::uint64_t end = ends(word(x))) return x + first_byte(end);
            x += 8;
            // A longer run four words at once while it goes on through all
            // of them: the AND of bytes is at most each of them, the OR at
            // least, so the AND light (the OR dark) makes all four light
            // (dark).
            while (x + 32 <= n) {
                const std::uint64_t a = word(x), b = word(x + 8), c = word(x + 16), d = word(x + 24);
                if (ends(Light ? a & b & c & d : a | b | c | d)) break;
                x += 32;
            }
        }
        for (; x + 8 <= n; x += 8)
            if (const std::uint64_t end = ends(word(x))) return x + first_byte(end);
        while (x < n && (row[x] >= least_) == Light) x++;
        return x;
    }

    int least_;
    std::uint64_t add_;
    bool high_;
};

// run_scan's tests for a single run.
inline int skip_light(const unsigned char* row, int x, int n, int threshold) {
    return run_scan(threshold).skip_light(row, x, n);
}
inline int skip_dark(const unsigned char* row, int x, int n, int threshold) {
    return run_scan(threshold).skip_dark(row, x, n);
}

// The first column from x on (below n) whose byte in row is below least,
// or n when there is none.
inline int skip_at_least(const unsigned char* row, int x, int n, int least) {
    return run_scan::at_least(least).skip_light(row, x, n);
}

// to[i] = 1 when from[i] is light with marks cleared ((b & ~7) >= threshold)
// and 0 when dark, for i < n; flip swaps the two (1 for dark).  Eight
// bytes at a time, the last word overlapping the one before; from and to
// may not overlap.
inline void class_bytes(const unsigned char* from, unsigned char* to, int n, int threshold, bool flip) {
    using namespace light_run_detail;
    const int least = (threshold + 7) & ~7;
    const unsigned char one = flip ? 0 : 1;
    if (least <= 0 || least > 255 || n < 8) {
        for (int i = 0; i < n; i++) to[i] = from[i] >= least ? one : static_cast<unsigned char>(1 - one);
        return;
    }
    const light_test light(least);
    const std::uint64_t invert = flip ? kOnes : 0;
    for (int i = 0;; i += 8) {
        if (i > n - 8) i = n - 8;
        std::uint64_t w;
        std::memcpy(&w, from + i, sizeof w);
        const std::uint64_t flags = (light(w) >> 7) ^ invert;
        std::memcpy(to + i, &flags, sizeof flags);
        if (i == n - 8) break;
    }
}
