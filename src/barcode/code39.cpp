// Code 39: characters of nine elements, three of them wide, between the
// '*' start and stop characters, with the modulo 43 check character.
// Wide and narrow are told apart among the bars and among the spaces
// separately, each by a level between the two widths found in the whole
// symbol: spread ink makes every bar wider and every space narrower, so
// that a narrow space can outgrow a wide bar, and ranking the nine
// elements of a character together would then misread it.
#include <algorithm>
#include <vector>

#include "barcode/barcode_tables.h"
#include "barcode/decoders.h"

using namespace barcode_tables;

namespace {

constexpr int elements = 9;

// The table index of the character with these wide elements (bit 8 - i
// for element i), or -1.
int lookup(unsigned wide) {
    for (int k = 0; k < static_cast<int>(code39_table.size()); ++k)
        if (code39_table[static_cast<std::size_t>(k)].wide == wide) return k;
    return -1;
}

// The level between the narrow and the wide ones of these widths: halfway
// between the means of the two groups, moved until it stays.
double wide_level(std::vector<int> w) {
    const auto [lo, hi] = std::minmax_element(w.begin(), w.end());
    double level = (*lo + *hi) / 2.0;
    for (int round = 0; round < 8; ++round) {
        double below = 0, above = 0;
        int nb = 0, na = 0;
        for (int v : w) (v <= level ? (below += v, ++nb) : (above += v, ++na));
        if (nb == 0 || na == 0) break;
        level = (below / nb + above / na) / 2;
    }
    return level;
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

    // Bars, and spaces inside the characters with the gaps between them
    // (narrow ones, which steady the level).
    std::vector<int> bar_w, space_w;
    for (int i = 0; i < 2 * n - 1; ++i) (i % 2 == 0 ? bar_w : space_w).push_back(widths[static_cast<std::size_t>(i)]);
    const double bar_level = wide_level(bar_w), space_level = wide_level(space_w);

    double error = 0;
    int checksum = 0;
    bool check_known = true;  // every data character read and none a '*'
    std::string text;
    for (int c = 0; c < chars; ++c) {
        const int* w = widths.data() + 10 * c;
        unsigned wide = 0;
        for (int i = 0; i < elements; ++i)
            if (w[i] > (i % 2 == 0 ? bar_level : space_level)) wide |= 1u << (elements - 1 - i);
        const int k = lookup(wide);
        for (int i = 0; i < elements; ++i)
            if (!(wide >> (elements - 1 - i) & 1)) error += module_deviation2(w[i], u, 1);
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
