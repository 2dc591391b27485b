// The text_lines record of the job. Geometry of the detected text lines: the page slope and, per line, its
// four guide lines (slope-corrected), x range, height quality and word pitch.
#pragma once

constexpr int MAXlines = 1024;

struct text_line_record {
    int num = 0;   // entries in use, placeholder entry 0 included
    int dx = 0;    // page slope: dy pixels down per dx to the right
    int dy = 0;
    int m1[MAXlines] = {};
    int m2[MAXlines] = {};
    int m3[MAXlines] = {};
    int m4[MAXlines] = {};
    int x0[MAXlines] = {};
    int x1[MAXlines] = {};
    int wt[MAXlines] = {};
    int pitch[MAXlines] = {};
    int mono[MAXlines] = {};
    int shear[MAXlines] = {};  // slant of the line's stems, 0 = upright (layout/slant.h)
};

// Slope offset at column x: x * dy / dx, 0 when no slope is known.  The
// product is formed in 64 bits: dy is in 1/1024 pixel and may be large on
// a steep page.
inline int slope_offset(const text_line_record& t, int x) {
    return t.dx ? static_cast<int>(static_cast<long long>(x) * t.dy / t.dx) : 0;
}
