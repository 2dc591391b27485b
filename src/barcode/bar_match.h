// Helpers shared by the barcode decoders: the sum of the element widths,
// the deviation of an element from its ideal number of modules, the search
// for the nearest table pattern, and the formatting of the result element.
// See decoders.h for the decoders built on them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The element widths of one row: bar, space, bar, ... in pixels.
using bar_widths = std::span<const int>;

// Sum of the first count widths, or -1 when one of them is negative (no
// measured row has one; arbitrary input must not pass as a symbol).
long long sum_widths(bar_widths widths, std::size_t count);

// Squared deviation of a measured width from k modules of width u.
inline double module_deviation2(double width, double u, double k) {
    const double d = width / u - k;
    return d * d;
}

// Guard elements must lie within this squared deviation of their modules.
constexpr double guard_tolerance = 0.4;

struct pattern_match {
    int index = -1;                  // -1 when no pattern came below the limit
    double distance = no_match_limit;
    static constexpr double no_match_limit = 1e8;
};

// The pattern nearest to the k widths from index first: the smallest sum
// of squared differences between width / u and the pattern's modules; a
// later pattern wins only when strictly nearer.
template <std::size_t K, std::size_t N, std::size_t L>
pattern_match best_pattern(bar_widths widths, std::size_t first, double u,
                           const std::array<std::array<std::uint8_t, L>, N>& table) {
    static_assert(K <= L);
    pattern_match best;
    for (std::size_t p = 0; p < N; ++p) {
        double dist = 0;
        for (std::size_t i = 0; i < K; ++i) dist += module_deviation2(widths[first + i], u, table[p][i]);
        if (dist < best.distance) {
            best.distance = dist;
            best.index = static_cast<int>(p);
        }
    }
    return best;
}

// printf into a std::string.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A decoded text made safe for an XML attribute value.
std::string xml_attribute_text(const std::string& text);
