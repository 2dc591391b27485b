// Cutting an italic f from the letter its crossbar or hook runs into.
//
// In a box of a slanted line sheared upright, the f of "fi", "ft", "ff" or
// "fo" still reaches over the next letter with its hook and its crossbar,
// and they touch it: no column divides the pair, and a cut straight down
// leaves the f a j or a bar and gives the next letter the f's bar end.
// The cut here follows the f instead: left of a column the ink is the
// f's, and right of it the f keeps what lies above a row of the bar (and
// is joined to it there), the next letter the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "core/box.h"
#include "image/pix.h"

// One side of the cut: an image of its own ink (white elsewhere, the size
// of the source image) and a box of it with its outlines traced afresh.
struct f_cut_piece {
    std::vector<unsigned char> pixels;
    pix image{};
    box b{};
};

// Where the right side's ink goes to the f: the rows down to the bar's
// lowest row in the cut column (the next letter keeps what lies below
// the bar: the stem of "fi", the bowl of "fo"), or only the rows above
// the bar (the next letter keeps the bar: the t of "ft").
enum class f_cut_rows { through_bar, above_bar };

// Cuts the box b (lying in image) after column x for an f on its left:
// true when column x holds ink only down to a little below the x-height
// line (the bar or the hook crosses it there, nothing else), the left side
// rises above the x-height into the ascender zone, and both sides hold
// ink, the right side down to the base line (the arms of an F end above
// it).  f and rest are then the two pieces.
bool cut_glued_f(const box& b, const pix& image, int threshold, int x, f_cut_rows rows, f_cut_piece& f,
                 f_cut_piece& rest);

// The letter the next side of a cut after column x is: the stem of an i
// whose dot the f's hook took, read as one of l L I 1 | [ ] t, a dotless
// i or an i with an accent (a stub of the bar or the hook), is an i when
// it stays within the x-height (its top no higher than a quarter of the
// ascender zone above it), no row of its upper two thirds crosses two
// strokes (the foot of an italic i may curl up) nor is over twice as wide
// as the stem (a t's bar), and nothing rises from
// the bar right of the cut on the f's side (the top of a t or an l that
// the f took with the bar; the hook and a dot stand apart from the bar).
// A stem read as nothing (UNKNOWN) is tried the same way.  Any other
// code is returned as it is.
std::uint16_t stem_under_the_bar(const f_cut_piece& f, const f_cut_piece& rest, int x, int threshold,
                                 std::uint16_t code);
