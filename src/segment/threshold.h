// Threshold selection: choosing the grey level that splits ink from paper,
// and stretching the grey scale so that this level becomes 160 for the
// rest of the run.  The component scan (scan_boxes.h) and every later pass
// then compare grey values against 160.
#pragma once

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

// A detected threshold raised in steps of kHairlineStep grey levels, at most
// twice, while each step joins pieces: the count of dark components (eight
// neighbours) in bands of the page falls by at least 1/50.  Thin strokes
// that are lighter than the detected level break letters into pieces; a
// level between them and the paper joins the pieces again.  Paper that
// turns dark makes specks and so more components, which stops the raise;
// so do glued letters once no pieces are left to join (a small fall).
// A two-level (1-bit) page never changes.  Returns the new threshold.
constexpr int kHairlineStep = 8;
int raise_threshold_for_hairlines(const unsigned char* image, int stride, int dx, int dy, int threshold,
                                  int verbose);

// Dark components (eight neighbours) of the rows y0 .. y1-1, each band of
// rows counted on its own; exposed for the tests.
int count_dark_components(const unsigned char* image, int stride, int dx, int y0, int y1, int threshold);
