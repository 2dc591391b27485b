// EAN-13, UPC-A (an EAN-13 with leading digit 0) and EAN-8: start, middle
// and end guards, L/G-coded digits on the left, R-coded on the right, the
// leading digit from the L/G parities and the modulo 10 check digit.
#include "barcode/barcode_tables.h"
#include "barcode/decoders.h"

using namespace barcode_tables;

std::optional<std::string> decode_ean(bar_widths widths, int n) {
    if (n <= 9 || n % 2 != 0 || ((n - 6) / 2) % 2 != 0 || widths.size() < 2 * static_cast<std::size_t>(n))
        return std::nullopt;
    const long long total = sum_widths(widths, 2 * static_cast<std::size_t>(n));
    if (total <= (7LL * n - 42) / 2 + 10) return std::nullopt;
    const int digits = (n - 6) / 2;
    // 95 modules for 30 bars, 67 for 22.
    const double u = 2.0 * static_cast<double>(total) / (7.0 * n - 20.0);

    // Guards: start (bar space bar), middle (five elements from n - 3),
    // end (three from 2n - 4), every element one module.
    double last = 0;
    const auto guard_ok = [&](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            last = module_deviation2(widths[static_cast<std::size_t>(i)], u, 1);
            if (last > guard_tolerance) return false;
        }
        return true;
    };
    if (!guard_ok(0, 3) || !guard_ok(n - 3, 5) || !guard_ok(2 * n - 4, 3)) return std::nullopt;
    double error = last;

    std::string text;
    int weighted = 0, parity = 0, decoded = 0;
    for (int i = 3; i < 2 * n - 4; i += 4) {
        if (i == n - 3) i = n + 2;  // over the middle guard
        if (i >= 2 * n - 4) break;
        const pattern_match m = best_pattern<4>(widths, static_cast<std::size_t>(i), u, ean_digit_patterns);
        if (m.index < 0) return std::nullopt;
        error += m.distance;
        const int digit = m.index % 10;
        text += static_cast<char>('0' + digit);
        weighted += (decoded % 2 == 0 ? 3 : 1) * digit;
        if (decoded < 6) parity = parity << 1 | (m.index >= 10 ? 1 : 0);
        ++decoded;
    }
    if (parity & 0b100000) parity ^= 0b111111;  // read from the other end
    const int leading = ean13_leading_digit(parity);
    const int crc = (10 - (leading + weighted) % 10) % 10;
    return format_text("<barcode type=\"UPC\" chars=\"%d\" code=\"%d%s\" crc=\"%d\" error=\"%.3f\" />", digits + 1,
                       leading, text.c_str(), crc, error / (2.0 * (n - 6)));
}
