// Strokes mended on a two-level page: a hairline face printed or scanned
// to black and white loses its thin joins, and its letters fall apart
// into their thick strokes a pixel or two apart.  The page is closed
// (every white pixel that a 3 x 3 square rolled over the ink cannot reach
// turns black: the gaps of up to two pixels fill) when that joins many
// pieces and runs few letters together, and by a 4 x 4 square where the
// strokes stand further apart.
#pragma once

#include <vector>

#include "image/pix.h"
#include "segment/threshold.h"

// Whether every pixel of every `every`-th row is either 0 or 255: a 1-bit
// page.
bool two_level(const unsigned char* image, int stride, int dx, int dy, int every = 1);

// The closing of the dark pixels (value < threshold) of rows y0 .. y1-1
// by a size x size square (gaps of up to size - 1 pixels fill), written in
// place: the pixels it adds become 0.  The rows around the range are read
// as they stand, the outside of the image as white.
void close_dark_rows(unsigned char* image, int stride, int dx, int dy, int y0, int y1, int threshold, int size = 3);

// Whether closing the page, which takes it from the pieces `open` to the
// pieces `closed`, mends broken strokes: the components fall by an eighth
// or more and no more than one letter runs into another
// (dark_pieces::wide) for every `joins_per_run` joins.  Letters set close
// that touch when closed run together into wide components; strokes that
// join make letters of the usual width.
bool closing_mends(const dark_pieces& open, const dark_pieces& closed, int joins_per_run = 8);

// Whether the components are mostly strokes rather than letters: the
// median width of those over half the median height tall is at most two
// thirds of that height.  Letters, even narrow ones in a condensed face,
// are wider; the stems of a letter that lost its joins are not.  Never on
// a page with bars (32 pixels tall or more and 16 times as tall as wide):
// the bars of a barcode or a table's rules, which stand as close as
// strokes and are no letters' pieces.
// num / den replaces the two thirds.
bool strokes_apart(const std::vector<component_size>& sizes, int num = 2, int den = 3);

// The median height of the components three pixels tall or more, 0 when
// there are none.
int median_height(const std::vector<component_size>& sizes);

// The components as tall as half the median height or more and over
// three times as wide as it: bars run into a block (the bars of a
// barcode stand as close as the strokes of a letter), words run into one.
int long_runs(const std::vector<component_size>& sizes);

// The pass: on a two-level page whose components are strokes apart, measures the pieces in bands of the page
// (as the hairline threshold raise does), closes the whole page when that
// mends strokes and makes no new long run, and returns whether it did.
// Where the closed page is still strokes apart (hairlines lost over three
// or four pixels) and the page's median height is nine pixels or more, a 4 x 4
// square closes it instead when that joins an eighth of the closed pieces
// again, runs no more than one letter into another for every three joins
// and makes at most one long run for every 32 joins.  Bit 0 of verbose
// notes it.
bool mend_broken_strokes(pix* page, int threshold, int verbose);
