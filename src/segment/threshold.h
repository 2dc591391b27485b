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
