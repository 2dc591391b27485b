// EAN-13, UPC-A (an EAN-13 with leading digit 0) and EAN-8: start, middle
// and end guards, L/G-coded digits on the left, R-coded on the right, the
// leading digit from the L/G parities and the modulo 10 check digit.
//
// Digits are told by their edge-to-similar-edge distances, which ink
// spread and thinning leave alone; the two pairs those cannot separate (1
// and 7, 2 and 8) by their single widths, with the spread measured on the
// guard bars taken off.  A symbol whose parities break the rules of the standard (a
// G-coded digit on the right, an EAN-13 parity pattern that names no
// leading digit, an EAN-8 with a G-coded digit) is no EAN symbol, whatever
// its check digit says.
#include <algorithm>
#include <vector>

#include "barcode/barcode_tables.h"
#include "barcode/decoders.h"

using namespace barcode_tables;

namespace {

// A digit whose sums lie this far (squared, summed over both) from every
// pattern's is not a digit: the row is spoilt there.
constexpr double digit_limit = 0.8;

std::optional<std::string> decode_ean_once(bar_widths widths, int n, bool reversed);

// The widths read from the other end (the symbol upside down on the page).
std::optional<std::string> decode_reversed(bar_widths widths, int n) {
    std::vector<int> back(widths.begin(), widths.begin() + (2 * n - 1));
    std::reverse(back.begin(), back.end());
    back.push_back(0);
    return decode_ean_once(back, n, true);
}

std::optional<std::string> decode_ean_once(bar_widths widths, int n, bool reversed) {
    const long long total = sum_widths(widths, 2 * static_cast<std::size_t>(n));
    if (total <= (7LL * n - 42) / 2 + 10) return std::nullopt;
    const int digits = (n - 6) / 2;
    // 95 modules for 30 bars, 67 for 22.
    const double u = 2.0 * static_cast<double>(total) / (7.0 * n - 20.0);

    // Guards: start (bar space bar), middle (five elements from n - 3),
    // end (three from 2n - 4), every element one module.  Their bars tell
    // how far the ink spreads beyond its modules.
    double last = 0;
    constexpr std::array<int, 3> side_guard = {1, 1, 1};
    constexpr std::array<int, 5> middle_guard = {1, 1, 1, 1, 1};
    if (!guard_ok(widths, 0, u, side_guard, last) || !guard_ok(widths, static_cast<std::size_t>(n - 3), u, middle_guard, last) ||
        !guard_ok(widths, static_cast<std::size_t>(2 * n - 4), u, side_guard, last))
        return std::nullopt;
    double spread = 0;
    for (int i : {0, 2, n - 2, n, 2 * n - 4, 2 * n - 2}) spread += widths[static_cast<std::size_t>(i)] / u - 1;
    spread /= 6;
    double error = last;

    std::string text;
    int weighted = 0, left_parity = 0, decoded = 0;
    for (int i = 3; i < 2 * n - 4; i += 4) {
        if (i == n - 3) i = n + 2;  // over the middle guard
        if (i >= 2 * n - 4) break;
        const pattern_match m =
            best_pattern_by_edges<4>(widths, static_cast<std::size_t>(i), 7, ean_digit_patterns, u, spread);
        if (m.index < 0 || m.distance > digit_limit) return std::nullopt;
        const int p = m.index;
        error += pattern_deviation<4>(widths, static_cast<std::size_t>(i), u,
                                      ean_digit_patterns[static_cast<std::size_t>(p)]);
        const int digit = p % 10;
        const bool g_coded = p >= 10;
        // Every left half starts with an L-coded digit; read from the other
        // end it starts with a G-coded one.
        if (decoded == 0 && g_coded) return reversed ? std::nullopt : decode_reversed(widths, n);
        if (decoded < digits / 2) {
            left_parity = left_parity << 1 | (g_coded ? 1 : 0);
        } else if (g_coded) {
            return std::nullopt;  // the right half is R-coded only
        }
        text += static_cast<char>('0' + digit);
        weighted += (decoded % 2 == 0 ? 3 : 1) * digit;
        ++decoded;
    }
    int leading = 0;
    if (digits == 12) {
        leading = ean13_leading_digit(left_parity);
        if (leading == 0 && left_parity != 0) return std::nullopt;
    } else if (left_parity != 0) {
        return std::nullopt;  // EAN-8: four L-coded digits on the left
    }
    const int crc = (10 - (leading + weighted) % 10) % 10;
    return format_text("<barcode type=\"UPC\" chars=\"%d\" code=\"%d%s\" crc=\"%d\" error=\"%.3f\" />", digits + 1,
                       leading, text.c_str(), crc, error / (2.0 * (n - 6)));
}

}  // namespace

std::optional<std::string> decode_ean(bar_widths widths, int n) {
    // EAN-13 and UPC-A have 30 bars, EAN-8 22; no other count is a symbol.
    if ((n != 30 && n != 22) || widths.size() < 2 * static_cast<std::size_t>(n)) return std::nullopt;
    return decode_ean_once(widths, n, false);
}
