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

// A detected threshold raised in steps of kHairlineStep grey levels, at
// most kMaxHairlineSteps steps, while the steps join pieces of letters.
// Thin strokes lighter than the detected level break letters into pieces:
// small ones (under half the median component height both ways) or, in
// the hairline italics, strokes of full height; a level between the
// strokes and the paper joins them again.  A step is taken when it joins
// pieces (joins_pieces); when one step joins nothing, two steps at once
// are tried, as the hairlines of a face do not all have one grey.  Paper
// or noise that turns dark makes new specks and stops the raise, as do
// letters that run together.  Measured in bands of the page (about 512
// rows).  A two-level (1-bit) page never changes.  Returns the new
// threshold.
constexpr int kHairlineStep = 8;
constexpr int kMaxHairlineSteps = 7;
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
// Whether the level that gives next joins the pieces of letters that the
// level giving now leaves apart, without running letters together or
// darkening the paper.
bool joins_pieces(const dark_pieces& now, const dark_pieces& next);
