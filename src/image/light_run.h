// Passing over blank paper, or along a stroke, eight bytes at a time.  A
// byte is light when, its three mark bits cleared, it is at or above the
// threshold, that is when the byte itself is at or above the threshold
// rounded up to a multiple of eight; the test of eight bytes at once is
// done on one 64-bit word, with no carry from byte to byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace light_words {

constexpr std::uint64_t kHigh = 0x8080808080808080ull, kLow = 0x7f7f7f7f7f7f7f7full;

// The high bit of each byte of w set where the byte is at or above least
// (0 < least < 256).  With the low seven bits of a byte plus add, the high
// bit says whether they reach the low seven bits of least (from 128 on)
// or least itself (below 128); never more than 255, so no carry.
struct test {
    bool high;
    std::uint64_t add;
    explicit test(int least)
        : high(least >= 128), add(0x0101010101010101ull * static_cast<std::uint64_t>(128 - (least & 127))) {}
    std::uint64_t light(std::uint64_t w) const {
        const std::uint64_t reach = (w & kLow) + add;
        return (high ? w & reach : w | reach) & kHigh;
    }
};

// The first byte (in memory order) of a loaded word whose high bit is
// set in bits, which is not 0.
inline int first_byte(std::uint64_t bits) {
    if constexpr (std::endian::native == std::endian::big) return __builtin_clzll(bits) >> 3;
    return __builtin_ctzll(bits) >> 3;
}

}  // namespace light_words

// The first column from x on (below n) whose byte in row is dark with
// marks cleared ((b & ~7) < threshold), or n when there is none.
inline int skip_light(const unsigned char* row, int x, int n, int threshold) {
    const int least = (threshold + 7) & ~7;  // the smallest light byte
    if (least > 255) return x < n ? x : n;   // nothing is light
    if (least > 0) {
        const light_words::test t(least);
        while (x + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, row + x, sizeof w);
            const std::uint64_t light = t.light(w);
            if (light != light_words::kHigh) return x + light_words::first_byte(light ^ light_words::kHigh);
            x += 8;
        }
    }
    while (x < n && row[x] >= least) x++;
    return x;
}

// The first column from x on (below n) whose byte in row is light with
// marks cleared ((b & ~7) >= threshold), or n when there is none.
inline int skip_dark(const unsigned char* row, int x, int n, int threshold) {
    const int least = (threshold + 7) & ~7;
    if (least <= 0) return x < n ? x : n;  // nothing is dark
    if (least <= 255) {
        const light_words::test t(least);
        while (x + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, row + x, sizeof w);
            const std::uint64_t light = t.light(w);
            if (light != 0) return x + light_words::first_byte(light);
            x += 8;
        }
    }
    while (x < n && row[x] < least) x++;
    return x;
}
