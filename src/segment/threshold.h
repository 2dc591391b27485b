// Threshold selection: choosing the grey level that splits ink from paper,
// and stretching the grey scale so that this level becomes 160 for the
// rest of the run.  The component scan (scan_boxes.h) and every later pass
// then compare grey values against 160.
#pragma once

#include <vector>

// Both operations work in place on the region x0, y0, dx, dy of a byte
// image whose rows lie stride bytes apart.

// A threshold (1 .. 256) from the histogram of the pixels on strong local
// contrast.  Inverts the region when it is mostly dark (light text on a
// dark page); the returned threshold then refers to the inverted values.
// Bit 0 of verbose switches on the histogram trace; the notes on a flat
// page and on a clamped threshold need any verbose bit.
int detect_threshold(unsigned char* image, int stride, int x0, int y0, int dx, int dy, int verbose);

// Maps threshold to 160, the dark values to 0..149 and the light ones to
// 176..255; returns 160.  A threshold outside the grey range is reset to
// its middle, with a note when verbose is non-zero.
int rescale_to_threshold(unsigned char* image, int stride, int x0, int y0, int dx, int dy, int threshold,
                         int verbose);

// A detected threshold raised in steps of kHairlineStep grey levels while
// the steps join pieces of letters.  Thin strokes lighter than the
// detected level break letters apart; a level between them and the paper
// joins them again.  Small pieces (under half the median component height
// both ways, such as a bowl cut from its stem): a step is taken, at most
// kMaxHairlineSteps times, when they fall by 20 % or more and the
// components do not grow in number (paper or noise that turns dark makes
// new specks).  Strokes of full height, as the hairline italics break
// into: the level may instead rise to where they have joined, at most
// kMaxStrokeSteps steps up (strokes_joined_steps).  Measured in bands of
// the page (about 512 rows).  A two-level (1-bit) page never changes.
// Returns the new threshold.
constexpr int kHairlineStep = 8;
constexpr int kMaxHairlineSteps = 3;
constexpr int kMaxStrokeSteps = 6;
int raise_threshold_for_hairlines(const unsigned char* image, int stride, int dx, int dy, int threshold,
                                  int verbose);

// The building blocks, exposed for the tests: the sizes of the dark
// components (eight neighbours) of rows y0 .. y1-1, and their count with
// the number of small pieces among them.
struct component_size {
    int width, height;
};
struct dark_pieces {
    int components, small;
    int wide;  // letters run together: components half again as wide as the
               // median height, each counted width / median times
};
void add_dark_components(const unsigned char* image, int stride, int dx, int y0, int y1, int threshold,
                         std::vector<component_size>& sizes);
dark_pieces count_dark_pieces(const std::vector<component_size>& sizes);
// The pieces at the detected level (levels[0]) and at each step above it
// give the number of steps up to the level where strokes of full height
// have joined into letters, or 0: the components have fallen by a
// sixteenth or more since the detected level, never growing in number on
// the way by more than a 128th, without more than one letter run into another
// (dark_pieces::wide) for every two joins, and the two levels after it
// join under a quarter as many again and run together under an eighth as
// many letters.  The last two levels only show
// whether a level before them ends the fall.
int strokes_joined_steps(const std::vector<dark_pieces>& levels);
