// Barcodes on the page: detect_barcode finds groups of tall thin bars among
// the boxes, joins each group into one box and stores the decoded result
// element as its best alternative; decode_bars measures a group's element
// widths and hands them to the decoders of decoders.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/box.h"
#include "main/job.h"

// The elements crossed by one row of a barcode: bars counts the black
// runs met on the row, widths holds 2·bars entries (bar, space, ...), the
// last one 0, in 1/scale pixels.
struct bar_row {
    int bars = 0;
    std::vector<int> widths;
    int x = 0;      // column of the first bar
    int scale = 1;  // 16 when measured from grey values
};

// Measures row y of the barcode spanning x0 .. x1.
bar_row measure_bar_row(pix* p, int x0, int x1, int y, int threshold);
// The decoders in their order of choice, by the number of bars and the
// width of the row; nothing when none fits.
std::optional<std::string> decode_widths(const bar_row& row, int width);
// Whether a result element is a read: its check holds (Code 128, EAN/UPC)
// and it has no unreadable or misplaced character (Code 39).
bool barcode_read(const std::string& result);
// The result element of the box's bars: the read that rows across its
// height agree on (see decode_bars.cpp); nothing when they give no read or
// disagree.
std::optional<std::string> decode_bars(const box* b, int threshold, int verbose);
// Finds and decodes the barcodes of the page; always 0.
int detect_barcode(job* j);
