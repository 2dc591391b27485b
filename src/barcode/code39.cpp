// Code 39: characters of nine elements, three of them wide, between the
// '*' start and stop characters, with the modulo 43 check character.
#include "barcode/barcode_tables.h"
#include "barcode/decoders.h"

using namespace barcode_tables;

namespace {

constexpr int elements = 9;

// The table index of the character whose wide elements are these three,
// or -1.
int lookup(const int* ranked) {
    unsigned wide = 0;
    for (int i = 0; i < 3; ++i) wide |= 1u << (elements - 1 - ranked[i]);
    for (int k = 0; k < static_cast<int>(code39_table.size()); ++k)
        if (code39_table[static_cast<std::size_t>(k)].wide == wide) return k;
    return -1;
}

}  // namespace

void sort_indices_desc(const int* values, int* indices, int k) {
    for (int i = 0; i < k; ++i) indices[i] = i;
    for (int pass = 0; pass + 1 < k; ++pass)
        for (int i = 0; i + 1 < k - pass; ++i)
            if (values[indices[i]] < values[indices[i + 1]]) {
                const int t = indices[i];
                indices[i] = indices[i + 1];
                indices[i + 1] = t;
            }
}

std::optional<std::string> decode_code39(bar_widths widths, int n) {
    if (n <= 14 || n % 5 != 0 || widths.size() < 2 * static_cast<std::size_t>(n)) return std::nullopt;
    const int chars = n / 5;
    const long long total = sum_widths(widths, 2 * static_cast<std::size_t>(n));
    if (total <= 0) return std::nullopt;
    // Nine elements with three wide ones of 3 modules and the gap: 16.
    const double u = static_cast<double>(total) / (16.0 * chars);

    double error = 0;
    int checksum = 0;
    bool check_known = true;  // every data character read and none a '*'
    std::string text;
    for (int c = 0; c < chars; ++c) {
        const int* w = widths.data() + 10 * c;
        int ranked[elements];
        sort_indices_desc(w, ranked, elements);
        for (int i = 3; i < elements; ++i) error += module_deviation2(w[ranked[i]], u, 1);
        const int k = lookup(ranked);
        const bool data = c > 0 && c < chars - 2;
        if (k < 0) {
            text += '?';
            if (data) check_known = false;
            continue;
        }
        text += code39_table[static_cast<std::size_t>(k)].ch;
        if (data) {
            if (k < code39_check_set) checksum += k;
            else check_known = false;
        }
    }
    // Start and stop are '*' in every symbol; without them the bars are
    // something else (a row of equal strokes ranks as W or $ characters).
    if (text.front() != '*' || text.back() != '*') return std::nullopt;
    const char check = check_known ? code39_table[static_cast<std::size_t>(checksum % code39_check_set)].ch : '?';
    return format_text("<barcode type=\"39\" chars=\"%d\" code=\"%s\" crc=\"%c\" error=\"%.3f\" />", chars,
                       text.c_str(), check, error / (6.0 * chars));
}
