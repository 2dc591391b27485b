// Code 128: start symbol (code set A, B or C), data symbols with shifts and
// code set switches, the modulo 103 check symbol and the stop pattern.
// Symbols are told by their edge-to-similar-edge sums, which ink spread
// and thinning leave alone and which no two of the 107 patterns share.  A
// row without a start symbol in front and the stop pattern (with its final
// bar) at the end, or with a start or stop in between, is no symbol.
#include <cstdio>

#include "barcode/barcode_tables.h"
#include "barcode/decoders.h"

namespace {

using namespace barcode_tables;

enum class code_set { A, B, C };

constexpr int shift = 98;
constexpr int to_c = 99;

// Appends a character, a control character as a caret and the character
// plus 64 (0 gives "^@", 31 "^_").
void put_char(std::string& text, int ch) {
    if (ch < 32) {
        text += '^';
        text += static_cast<char>(ch + 64);
    } else {
        text += static_cast<char>(ch);
    }
}

// What one data symbol means in a code set: text, a switch, a shift.
void read_symbol(int value, code_set set, std::string& text, code_set& current, bool& shifted) {
    // A shift reads the next symbol alone in the other of the sets A and B.
    switch (set) {
        case code_set::A:
            if (value < 64) put_char(text, value + 32);
            else if (value < 96) put_char(text, value - 64);
            else if (value == shift) shifted = true;
            else if (value == to_c) current = code_set::C;
            else if (value == 100) current = code_set::B;
            break;
        case code_set::B:
            if (value < 96) put_char(text, value + 32);
            else if (value == shift) shifted = true;
            else if (value == to_c) current = code_set::C;
            else if (value == 101) current = code_set::A;
            break;
        case code_set::C:
            if (value < 100) {
                text += static_cast<char>('0' + value / 10);
                text += static_cast<char>('0' + value % 10);
            } else if (value == 100) {
                current = code_set::B;
            } else if (value == 101) {
                current = code_set::A;
            }
            break;
    }
}

}  // namespace

std::optional<std::string> decode_code128(bar_widths widths, int n) {
    if (n <= 9 || (n - 1) % 3 != 0 || widths.size() < 2 * static_cast<std::size_t>(n)) return std::nullopt;
    const long long total = sum_widths(widths, 2 * static_cast<std::size_t>(n));
    if (total <= (11LL * n - 11) / 3 + 1) return std::nullopt;
    // The start symbols begin with a bar of two modules, a space and a bar
    // of one: the bar and its space span three modules, the space and the
    // next bar two (sums that spread ink leaves as they are).  The bounds
    // are wide, for modules of a pixel or two; the start symbol's value is
    // checked below.
    const long long e0 = widths[0], e1 = widths[1], e2 = widths[2];
    if (!(20 * (e0 + e1) >= 23 * (e1 + e2) && e0 + e1 <= 2 * (e1 + e2))) return std::nullopt;

    // Symbols of 11 modules, the stop 13.
    const double u = 3.0 * static_cast<double>(total) / (11.0 * n - 5.0);
    const int symbols = (n - 1) / 3;
    // How far the ink spreads, from the bars every symbol has: the start's
    // first two (2 and 1 modules) and the stop's four (2, 3, 1, 2).
    const std::size_t stop = 6 * static_cast<std::size_t>(symbols - 1);
    const double spread = (widths[0] / u - 2 + widths[2] / u - 1 + widths[stop] / u - 2 + widths[stop + 2] / u - 3 +
                           widths[stop + 4] / u - 1 + widths[stop + 6] / u - 2) /
                          6;
    double error = 0;
    long long checksum = 0;
    code_set current = code_set::A;
    bool shift_pending = false;
    code_set shifted = code_set::A;  // the set of the next symbol alone, after a shift
    std::string text;
    for (int s = 0; s < symbols; ++s) {
        const std::size_t first = 6 * static_cast<std::size_t>(s);
        // Widths far off every pattern are no symbol at all.
        if (best_pattern<6>(widths, first, u, code128_patterns).index < 0) {
            error += pattern_match::no_match_limit;
            std::fprintf(stderr, " %s=%02d? ", text.c_str(), 107);
            continue;
        }
        const pattern_match m = best_pattern_by_edges<6>(widths, first, 11, code128_patterns, u, spread);
        if (m.index < 0) return std::nullopt;
        const int value = m.index;
        error += pattern_deviation<6>(widths, first, u, code128_patterns[static_cast<std::size_t>(value)]);
        const bool start = value >= code128_start_a && value <= code128_start_c;
        if ((s == 0) != start || (s == symbols - 1) != (value == code128_stop)) return std::nullopt;
        if (s == 0) {
            if (value == code128_start_b) current = code_set::B;
            else if (value == code128_start_c) current = code_set::C;
            checksum = value;
        } else if (s <= symbols - 3) {
            checksum += static_cast<long long>(s) * value;
            const code_set set = shift_pending ? shifted : current;
            shift_pending = false;
            read_symbol(value, set, text, current, shift_pending);
            if (shift_pending) shifted = set == code_set::A ? code_set::B : code_set::A;
        } else if (s == symbols - 2) {
            checksum = ((checksum + 103 - value) % 103 + 103) % 103;
        }
    }
    // The stop pattern ends with a bar of two modules, measured on the
    // stop's own eleven modules before it.
    const long long stop_width = sum_widths(widths.subspan(stop), 6);
    if (stop_width <= 0 || module_deviation2(widths[stop + 6] / 2.0, stop_width / 11.0, 1) > guard_tolerance)
        return std::nullopt;
    return format_text("<barcode type=\"128\" chars=\"%zu\" code=\"%s\" crc=\"%lld\" error=\"%.3f\" />",
                       text.size(), xml_attribute_text(text).c_str(), checksum, error / (n - 1));
}
