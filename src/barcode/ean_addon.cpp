// The EAN 2- and 5-digit add-ons printed to the right of an EAN-13 or
// UPC-A: a guard (bar, space, double bar), the digits with a two-element
// separator between them.  The add-on has no check digit; the L/G parities
// of its digits carry its checksum instead (the 2-digit add-on's value
// modulo 4, the 5-digit one's weighted sum modulo 10), and a read whose
// parities do not match it is no read.  Digits are told apart as in the
// EAN symbol (ean.cpp): by their edge-to-similar-edge sums, the pairs 1/7
// and 2/8 by their single widths.
#include "barcode/barcode_tables.h"
#include "barcode/decoders.h"

using namespace barcode_tables;

namespace {

constexpr double digit_limit = 0.8;

}  // namespace

std::optional<std::string> decode_ean_addon(bar_widths widths, int n) {
    if ((n != 7 && n != 16) || widths.size() < 2 * static_cast<std::size_t>(n)) return std::nullopt;
    const int digits = n == 7 ? 2 : 5;
    const long long total = sum_widths(widths, 2 * static_cast<std::size_t>(n));
    if (total <= 0) return std::nullopt;
    const double u = static_cast<double>(total) / (9.0 * digits + 2.0);

    // The guard (bar, space, double bar) and the separators (space, bar)
    // between the digits; their bars tell how far the ink spreads.
    double last = 0;
    if (!guard_ok(widths, 0, u, std::array<int, 3>{1, 1, 2}, last)) return std::nullopt;
    double spread = widths[0] / u - 1 + widths[2] / u - 2;
    int spread_bars = 2;
    for (int k = 1; k < digits; ++k) {
        const std::size_t at = 7 + 6 * (static_cast<std::size_t>(k) - 1);
        if (!guard_ok(widths, at, u, std::array<int, 2>{1, 1}, last)) return std::nullopt;
        spread += widths[at + 1] / u - 1;
        ++spread_bars;
    }
    spread /= spread_bars;
    double error = last;

    std::string text;
    int parity = 0, value = 0, sum = 0;
    for (int k = 0; k < digits; ++k) {
        const std::size_t first = 3 + 6 * static_cast<std::size_t>(k);
        const pattern_match m = best_pattern_by_edges<4>(widths, first, 7, ean_digit_patterns, u, spread);
        if (m.index < 0 || m.distance > digit_limit) return std::nullopt;
        const int p = m.index;
        error += pattern_deviation<4>(widths, first, u, ean_digit_patterns[static_cast<std::size_t>(p)]);
        const int digit = p % 10;
        parity = parity << 1 | (p >= 10 ? 1 : 0);
        value = value * 10 + digit;
        sum += digit * (k % 2 == 0 ? 3 : 9);
        text += static_cast<char>('0' + digit);
    }
    const int expected = digits == 2 ? ean2_parity[static_cast<std::size_t>(value % 4)]
                                     : ean5_parity[static_cast<std::size_t>(sum % 10)];
    if (parity != expected) return std::nullopt;
    return format_text("<barcode type=\"UPC_addon\" chars=\"%d\" code=\"%s\" error=\"%.3f\" />", digits,
                       text.c_str(), error / (2.0 * n - 12.0));
}
