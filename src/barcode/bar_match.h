// Helpers shared by the barcode decoders: the sum of the element widths,
// the deviation of an element from its ideal number of modules, the search
// for the nearest table pattern, and the formatting of the result element.
// See decoders.h for the decoders built on them.
#pragma once

#include <array>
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
// With ink spread or thinned, a guard element alone may be off by a third
// of a module and more, and the pixel grid adds up to a pixel: an element
// alone need only lie between 0 and 2 modules, while each element and the
// next together (edge to similar edge, which spread leaves alone) must
// keep guard_tolerance.
constexpr double guard_element_limit = 1.0;

// Whether the count guard elements from index first, of the given modules,
// pass: each alone within guard_element_limit, each with the next within
// guard_tolerance.  last gets the deviation of the last element alone.
template <std::size_t C>
bool guard_ok(bar_widths widths, std::size_t first, double u, const std::array<int, C>& modules, double& last) {
    for (std::size_t i = 0; i < C; ++i) {
        last = module_deviation2(widths[first + i], u, modules[i]);
        if (last > guard_element_limit) return false;
        if (i + 1 < C &&
            module_deviation2(widths[first + i] + widths[first + i + 1], u, modules[i] + modules[i + 1]) >
                guard_tolerance)
            return false;
    }
    return true;
}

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

// The pattern nearest to the k widths from index first by their
// edge-to-similar-edge distances: the sums of each element and the next
// (a bar and the following space, a space and the following bar), as
// shares of the character's width of `modules` modules.  Ink that spreads
// or thins moves both edges of a bar the same way, so these sums, and the
// character's width, keep their size where single widths do not.  Patterns
// whose sums come as near as the best but for tie_margin (the EAN digits 1
// and 7, 2 and 8 have the same sums) are told apart by their single widths
// in modules of u, with `spread` modules taken off every bar (bars at even
// indices) and given to every space.  No pattern when the character has
// no width.
constexpr double tie_margin = 0.25;

template <std::size_t K, std::size_t N, std::size_t L>
pattern_match best_pattern_by_edges(bar_widths widths, std::size_t first, int modules,
                                    const std::array<std::array<std::uint8_t, L>, N>& table, double u,
                                    double spread) {
    static_assert(K >= 3 && K <= L);
    pattern_match best;
    double width = 0;
    for (std::size_t i = 0; i < K; ++i) width += widths[first + i];
    if (width <= 0 || u <= 0) return best;
    double sums[K - 2];
    for (std::size_t i = 0; i + 2 < K; ++i)
        sums[i] = (widths[first + i] + widths[first + i + 1]) * static_cast<double>(modules) / width;
    std::array<double, N> dist{};
    for (std::size_t p = 0; p < N; ++p) {
        for (std::size_t i = 0; i + 2 < K; ++i) {
            const double d = sums[i] - (table[p][i] + table[p][i + 1]);
            dist[p] += d * d;
        }
        if (dist[p] < best.distance) {
            best.distance = dist[p];
            best.index = static_cast<int>(p);
        }
    }
    const auto single = [&](std::size_t p) {
        double d2 = 0;
        for (std::size_t i = 0; i < K; ++i) {
            const double corrected = widths[first + i] / u + ((first + i) % 2 == 0 ? -spread : spread);
            d2 += (corrected - table[p][i]) * (corrected - table[p][i]);
        }
        return d2;
    };
    double best_single = -1;
    for (std::size_t p = 0; p < N; ++p) {
        if (dist[p] > best.distance + tie_margin) continue;
        const double d2 = single(p);
        if (best_single < 0 || d2 < best_single) best_single = d2, best.index = static_cast<int>(p);
    }
    best.distance = dist[static_cast<std::size_t>(best.index)];
    return best;
}

// Sum of squared deviations of the k widths from index first from the
// modules of one pattern (the error of a character, as the result prints).
template <std::size_t K, std::size_t L>
double pattern_deviation(bar_widths widths, std::size_t first, double u, const std::array<std::uint8_t, L>& pattern) {
    double dist = 0;
    for (std::size_t i = 0; i < K; ++i) dist += module_deviation2(widths[first + i], u, pattern[i]);
    return dist;
}

// printf into a std::string.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A decoded text made safe for an XML attribute value.
std::string xml_attribute_text(const std::string& text);
