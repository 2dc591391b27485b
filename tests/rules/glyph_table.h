// Running one rule over the rendered glyph pages of the bowl letter and
// symbol tests: the pages of one text in four faces of different families
// (a serif, a sans, a typewriter and a geometric face) at 300 and 200 dpi,
// with a table of which character must get which code in which weight
// range, and which characters a rule must leave alone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/truth_glyphs.h"

struct glyph_face {
    const char* name;  // file name part: bowl-NAME-DPI.pbm
    int dpi;
};

inline const std::vector<glyph_face>& glyph_faces() {
    static const std::vector<glyph_face> faces = {
        {"liberation-serif", 300}, {"liberation-serif", 200}, {"dejavu-sans", 300}, {"dejavu-sans", 200},
        {"nimbus-mono", 300},      {"nimbus-mono", 200},      {"urw-gothic", 300},  {"urw-gothic", 200},
    };
    return faces;
}

inline std::string glyph_page(const std::string& set, const glyph_face& f) {
    return TARN_SOURCE_DIR "/tests/data/glyphs/" + set + "-" + f.name + "-" + std::to_string(f.dpi) + ".pbm";
}

inline std::string glyph_text(const std::string& set) {
    return TARN_SOURCE_DIR "/tests/data/glyphs/" + set + "-text.txt";
}

inline std::string face_label(const glyph_face& f) { return std::string(f.name) + " " + std::to_string(f.dpi); }

inline std::string char_label(char32_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// What a rule reports for one box: the weight of code (0 when absent) and
// whether code is the best alternative.
struct rule_answer {
    int weight;
    bool best;
};

inline rule_answer answer_for(const box* b, std::uint16_t code) {
    const int w = rule_page::weight_of(b, code);
    return {w, w > 0 && b->weights[0] == w};
}
