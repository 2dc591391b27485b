// Passing over blank paper eight bytes at a time: the bytes at or above
// a least value, tested eight at once on one 64-bit word with no carry
// from byte to byte.  A byte is light for the passes when, its three mark
// bits cleared, it is at or above the threshold, that is when the byte
// itself is at or above the threshold rounded up to a multiple of eight.
#pragma once

#include <cstdint>
#include <cstring>

// The test of paper against a least light byte, set up once for many
// rows: skip(row, x, n) is the first column from x on (below n) whose
// byte in row is below least, or n when there is none.
struct paper_skip {
    static constexpr std::uint64_t kHigh = 0x8080808080808080ull, kLow = 0x7f7f7f7f7f7f7f7full;
    static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    int least;
    bool high;         // least >= 128
    std::uint64_t add; // to the low seven bits of each byte
    explicit paper_skip(int least_light)
        : least(least_light),
          high(least_light >= 128),
          add(least_light > 0 && least_light <= 255
                  ? kOnes * static_cast<std::uint64_t>(128 - (least_light >= 128 ? least_light - 128 : least_light))
                  : 0) {}
    int skip(const unsigned char* row, int x, int n) const {
        if (least > 255) return x < n ? x : n;  // nothing is light
        if (least > 0) {
            // With the low seven bits of a byte plus add, the high bit says
            // whether they reach the low seven bits of least (from 128 on)
            // or least itself (below 128); never more than 255, so no carry.
            while (x + 8 <= n) {
                std::uint64_t w;
                std::memcpy(&w, row + x, sizeof w);
                const std::uint64_t reach = (w & kLow) + add;
                const std::uint64_t light = high ? w & reach : w | reach;
                if ((light & kHigh) != kHigh) break;
                x += 8;
            }
        }
        while (x < n && row[x] >= least) x++;
        return x;
    }
};

// The first column from x on (below n) whose byte in row is below least,
// or n when there is none.
inline int skip_at_least(const unsigned char* row, int x, int n, int least) {
    return paper_skip(least).skip(row, x, n);
}

// The first column from x on (below n) whose byte in row is dark with
// marks cleared ((b & ~7) < threshold), or n when there is none.
inline int skip_light(const unsigned char* row, int x, int n, int threshold) {
    return skip_at_least(row, x, n, (threshold + 7) & ~7);  // the smallest light byte
}
