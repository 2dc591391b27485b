// Pairing the character boxes of a rendered fixture page with the
// characters of its text: line by line, the boxes in reading order against
// the characters without the blanks.  A line whose box count differs from
// its character count pairs nothing (segmentation is not what these tests
// look at); a test that needs one of its characters fails on find_glyph.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/rule_page.h"

struct truth_glyph {
    char32_t ch;     // the character of the text
    int line;        // 1 for the first text line
    int ordinal;     // 0 for the first character of its line
    rule_glyph* g;   // its box on the page
};

inline std::vector<char32_t> utf8_chars(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t v;
        int n;
        if (c < 0x80) v = c, n = 1;
        else if ((c & 0xE0) == 0xC0) v = c & 0x1F, n = 2;
        else if ((c & 0xF0) == 0xE0) v = c & 0x0F, n = 3;
        else v = c & 0x07, n = 4;
        for (int k = 1; k < n && i + k < s.size(); k++) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(v);
        i += n;
    }
    return out;
}

// The characters of each non-empty line of a truth file, blanks left out.
inline std::vector<std::vector<char32_t>> truth_lines(const std::string& truth_path) {
    std::ifstream in(truth_path);
    std::vector<std::vector<char32_t>> lines;
    for (std::string l; std::getline(in, l);) {
        std::vector<char32_t> chars;
        for (char32_t c : utf8_chars(l))
            if (c != U' ') chars.push_back(c);
        if (!chars.empty()) lines.push_back(chars);
    }
    return lines;
}

// The character boxes of text line li + 1, in reading order.
inline std::vector<rule_glyph*> line_boxes(rule_page& page, size_t li) {
    std::vector<rule_glyph*> boxes;
    for (rule_glyph& g : page.glyphs())
        if (g.b->line == static_cast<int>(li) + 1) boxes.push_back(&g);
    return boxes;
}

inline std::vector<truth_glyph> pair_with_truth(rule_page& page, const std::string& truth_path) {
    std::vector<truth_glyph> out;
    const std::vector<std::vector<char32_t>> lines = truth_lines(truth_path);
    for (size_t li = 0; li < lines.size(); li++) {
        std::vector<rule_glyph*> boxes = line_boxes(page, li);
        if (boxes.size() != lines[li].size()) continue;
        for (size_t k = 0; k < boxes.size(); k++)
            out.push_back({lines[li][k], static_cast<int>(li) + 1, static_cast<int>(k), boxes[k]});
    }
    return out;
}

// The n-th (from 0) box of the page that stands for character ch.
inline truth_glyph* find_glyph(std::vector<truth_glyph>& glyphs, char32_t ch, int n = 0) {
    for (truth_glyph& t : glyphs)
        if (t.ch == ch && n-- == 0) return &t;
    return nullptr;
}
