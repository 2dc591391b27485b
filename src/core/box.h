// The box record: one component (or a group glued together) that the later
// passes treat as one character candidate, picture, speck, space or line end.
#pragma once

#include <cstdint>

#include "core/outline_points.h"
#include "image/pix.h"

constexpr int MAX_ALTERNATIVES = 10;
constexpr int MaxNumFrames = 8;

// Private character codes.
constexpr std::uint16_t UNKNOWN = 0xE000;  // not recognised
constexpr std::uint16_t PICTURE = 0xE001;  // a picture, not a character

struct box {
    int x0, x1, y0, y1;  // inclusive bounds
    int ref_x, ref_y;    // dark pixel where the outer outline trace starts
    int dots;            // dots merged into the box
    int boxes;           // components the box is made of
    int subboxes;        // boxes lying inside the rectangle
    std::uint16_t c;     // character code
    std::uint16_t mod;   // modifier (accent), 0 = none
    int num;             // serial number: job's nC at creation
    int line;            // text line, 0 = none
    int m1, m2, m3, m4;  // guide lines of the box's line at the box
    pix* image;          // the image the box's pixels lie in (not owned)
    int numac;
    std::uint16_t alt_code[MAX_ALTERNATIVES];
    int weights[MAX_ALTERNATIVES];
    char* alt_string[MAX_ALTERNATIVES];  // owned copies, or nullptr
    int num_frames;
    int frame_area[MaxNumFrames];
    int frame_steps[MaxNumFrames];
    int frame_end[MaxNumFrames];
    outline_points frame_points;  // x, y in page coordinates, of all outlines
};

box* box_new(const box* templ);
int box_free_alternatives(box* b);
int box_free(box* b);
// list_clear_with_data wants a void* destructor.
int box_free_data(void* b);
int copybox(pix* source, int x, int y, int dx, int dy, pix* target, int capacity);
int box_order(const void* a, const void* b);
int compare_ints(const void* a, const void* b);
