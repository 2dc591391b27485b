// The EAN 2- and 5-digit add-ons printed to the right of an EAN-13 or
// UPC-A: a guard (bar, space, double bar), the digits with a two-element
// separator between them.  Their parity checksum is not verified.
#include "barcode/barcode_tables.h"
#include "barcode/decoders.h"

using namespace barcode_tables;

std::optional<std::string> decode_ean_addon(bar_widths widths, int n) {
    if ((n != 7 && n != 16) || widths.size() < 2 * static_cast<std::size_t>(n)) return std::nullopt;
    const int digits = n == 7 ? 2 : 5;
    const long long total = sum_widths(widths, 2 * static_cast<std::size_t>(n));
    if (total <= 0) return std::nullopt;
    const double u = static_cast<double>(total) / (9.0 * digits + 2.0);

    double last = module_deviation2(widths[0], u, 1);
    if (last > guard_tolerance) return std::nullopt;
    last = module_deviation2(widths[1], u, 1);
    if (last > guard_tolerance) return std::nullopt;
    last = module_deviation2(widths[2] / 2.0, u, 1);
    if (last > guard_tolerance) return std::nullopt;
    for (int k = 1; k < digits; ++k) {
        for (int i = 7 + 6 * (k - 1); i < 9 + 6 * (k - 1); ++i) {
            last = module_deviation2(widths[static_cast<std::size_t>(i)], u, 1);
            if (last > guard_tolerance) return std::nullopt;
        }
    }
    double error = last;

    std::string text;
    for (int k = 0; k < digits; ++k) {
        const pattern_match m =
            best_pattern<4>(widths, 3 + 6 * static_cast<std::size_t>(k), u, ean_digit_patterns);
        if (m.index < 0) return std::nullopt;
        error += m.distance;
        text += static_cast<char>('0' + m.index % 10);
    }
    return format_text("<barcode type=\"UPC_addon\" chars=\"%d\" code=\"%s\" error=\"%.3f\" />", digits,
                       text.c_str(), error / (2.0 * n - 12.0));
}
