// The barcode decoders: each reads the element widths of one row (bar,
// space, bar, ..., 2·n entries for n bars, the last one 0) and gives the
// result element, or nothing when the widths do not fit its symbology.
// They depend on the widths alone, so they are tested and fuzzed without
// images.  Files: code128.cpp, ean.cpp (EAN-13, UPC-A, EAN-8),
// ean_addon.cpp, code39.cpp; the tables are in barcode_tables.h, the
// measuring of the widths in decode_bars.cpp.
#pragma once

#include <optional>
#include <string>

#include "barcode/bar_match.h"

// A decoder gives a result with a failing check (crc) when the widths fit
// the symbology but the check does not hold: barcode_read (barcode.h)
// tells reads from such results.  Widths that break the structure of the
// symbology (guards, parities, start and stop) give nothing.
//
// <barcode type="128" chars=".." code=".." crc=".." error=".." />; crc 0
// when the check symbol is right.  Nothing without a start symbol first
// and the stop pattern last.  A symbol that matches no pattern writes
// " TEXT=107? " on standard error.
std::optional<std::string> decode_code128(bar_widths widths, int n);
// <barcode type="UPC" ...> for EAN-13 (n = 30 bars, also UPC-A, read with
// its leading 0) and EAN-8 (22 bars, read with a leading 0); crc 0 when the
// check digit is right.  Widths read from the other end (a symbol upside
// down) are turned round.  Nothing when a right digit is G-coded, when the
// parities of an EAN-13's left half name no leading digit, or when an
// EAN-8 has a G-coded digit.
std::optional<std::string> decode_ean(bar_widths widths, int n);
// <barcode type="UPC_addon" ...> for the 2-digit (7 bars) and the 5-digit
// (16 bars) EAN add-on; nothing when the parities of its digits do not
// match its checksum.
std::optional<std::string> decode_ean_addon(bar_widths widths, int n);
// <barcode type="39" ...>: the text with its start and stop '*', crc the
// check character computed from the data characters.
std::optional<std::string> decode_code39(bar_widths widths, int n);

// Fills indices with 0 .. k-1 ranked by values from the largest down; ties
// keep the earlier element first.
void sort_indices_desc(const int* values, int* indices, int k);
