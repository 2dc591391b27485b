// Element widths of barcode symbols built from the published symbology
// tables, for tests of the decoders and of the bar finder: bar, space,
// bar, ..., the last entry (the space after the last bar) 0, as the
// decoders receive them.  draw_bars paints such widths into a page.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "barcode/barcode_tables.h"
#include "image/pix.h"

namespace bar_encoder {

// The EAN/UPC digit patterns as the standard prints them (space, bar,
// space, bar modules of the L-code) and the EAN-13 first-digit parities.
inline const char* const ean_l[10] = {"3211", "2221", "2122", "1411", "1132",
                                      "1231", "1114", "1312", "1213", "3112"};
inline const char* const ean13_parities[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                               "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
inline const char* const ean5_parities[10] = {"GGLLL", "GLGLL", "GLLGL", "GLLLG", "LGGLL",
                                              "LLGGL", "LLLGG", "LGLGL", "LGLLG", "LLGLG"};

inline void add(std::vector<int>& w, const char* modules, int module, bool reversed = false) {
    const int n = static_cast<int>(std::string(modules).size());
    for (int i = 0; i < n; i++) w.push_back(module * (modules[reversed ? n - 1 - i : i] - '0'));
}

inline void add_ean_digit(std::vector<int>& w, char digit, char parity, int module) {
    add(w, ean_l[digit - '0'], module, parity == 'G');
}

// EAN-13 (13 digits, the check digit included) or EAN-8 (8 digits).
inline std::vector<int> ean(const std::string& digits, int module) {
    std::vector<int> w;
    add(w, "111", module);
    const bool ean13 = digits.size() == 13;
    const std::string body = ean13 ? digits.substr(1) : digits;
    const std::string parity = ean13 ? std::string(ean13_parities[digits[0] - '0']) + "RRRRRR" : "LLLLRRRR";
    const std::size_t half = body.size() / 2;
    for (std::size_t i = 0; i < body.size(); i++) {
        if (i == half) add(w, "11111", module);
        add_ean_digit(w, body[i], parity[i], module);
    }
    add(w, "111", module);
    w.push_back(0);
    return w;
}

// The check digit that completes an EAN-13 or EAN-8 text.
inline char ean_check(const std::string& digits) {
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); i++) {
        const int from_right = static_cast<int>(digits.size() - i);  // 1 for the last
        sum += (digits[i] - '0') * (from_right % 2 == 1 ? 3 : 1);
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The 2- or 5-digit add-on with the parities of its standard.
inline std::vector<int> ean_addon(const std::string& digits, int module) {
    std::string parity;
    if (digits.size() == 2) {
        const int v = std::atoi(digits.c_str()) % 4;
        parity = std::string(v & 2 ? "G" : "L") + (v & 1 ? "G" : "L");
    } else {
        int s = 0;
        for (std::size_t i = 0; i < digits.size(); i++) s += (digits[i] - '0') * (i % 2 == 0 ? 3 : 9);
        parity = ean5_parities[s % 10];
    }
    std::vector<int> w;
    add(w, "112", module);
    for (std::size_t i = 0; i < digits.size(); i++) {
        if (i) add(w, "11", module);
        add_ean_digit(w, digits[i], parity[i], module);
    }
    w.push_back(0);
    return w;
}

// Code 128 from symbol values (start and data); the check symbol (or the
// given wrong one) and the stop are added.
inline std::vector<int> code128(const std::vector<int>& values, int module, int check = -1) {
    int sum = values[0];
    for (std::size_t i = 1; i < values.size(); i++) sum += static_cast<int>(i) * values[i];
    std::vector<int> all = values;
    all.push_back(check >= 0 ? check : sum % 103);
    all.push_back(barcode_tables::code128_stop);
    std::vector<int> w;
    for (int v : all) {
        const auto& p = barcode_tables::code128_patterns[static_cast<std::size_t>(v)];
        for (int i = 0; i < (v == barcode_tables::code128_stop ? 7 : 6); i++) w.push_back(module * p[i]);
    }
    w.push_back(0);
    return w;
}

// Code 39 of a text with its '*' start and stop; wide elements are ratio
// modules, the gap between characters one.
inline std::vector<int> code39(const std::string& text, int module, int ratio = 3) {
    std::vector<int> w;
    for (std::size_t c = 0; c < text.size(); c++) {
        unsigned wide = 0;
        for (const auto& e : barcode_tables::code39_table)
            if (e.ch == text[c]) wide = e.wide;
        for (int i = 0; i < 9; i++) w.push_back(module * ((wide >> (8 - i)) & 1 ? ratio : 1));
        w.push_back(c + 1 < text.size() ? module : 0);
    }
    return w;
}

// Number of bars of a width array.
inline int bars(const std::vector<int>& w) { return static_cast<int>(w.size() / 2); }

// Paints the bars of w into p from column x on, rows y0 .. y1.
inline void draw_bars(pix& p, const std::vector<int>& w, int x, int y0, int y1) {
    for (std::size_t i = 0; i < w.size(); i++) {
        if (i % 2 == 0)
            for (int y = y0; y <= y1; y++)
                for (int k = 0; k < w[i]; k++) p.pixels[(x + k) + y * p.width] = 0;
        x += w[i];
    }
}

}  // namespace bar_encoder
