// Dividing boxes that are several characters glued together.
#pragma once

#include <cstdint>

#include "core/box.h"
#include "image/pix.h"

// Adds the joined text of every split of an uncertain box whose pieces
// are all recognised with certainty, as a string alternative.
int divide_chars(pix* page, int mode);

// Splits a mark that the joining of dots to their stems glued to a letter
// (the apostrophe of "don't", a quote before a capital) off an uncertain
// box, as divide_chars does: true when the pair is now the box's text.
// The classifier asks it first, so that it does not name such a box as
// the letter alone.
bool divide_glued_mark(box* b, pix* page);

// The pass's budget per page, in pixels of the pieces recognised (each
// piece costs its width times the box height); once spent, the pass stops
// and the boxes after it are left as they are, with a trace line when
// verbose.  Adjustable so that the bound can be shown on a small page.
long long division_budget();
void set_division_budget(long long pixels);

// The weight the divisions of a box start from, by the fewest strokes a
// row of it crosses: 0 (not divided) for one stroke or none, 98 for two,
// 99 for three, 100 for more.  The more strokes, the likelier a glued pair.
int division_start_weight(int strokes);

// A piece read as one of these is a fragment of a stroke, not a letter,
// and ends the division: unknown, '_', and the marks . , ' ! ; ? : - = ( ) / \.
bool rejected_piece(std::uint16_t code);

// The weight of a complete division of a box whose divisions start from w0
// into n pieces read as codes[i] with weights[i]: w0 times each weight in
// per cent, truncated step by step, and one less for every r followed by an
// n (the halves of an m read so).
int division_weight(int w0, const std::uint16_t* codes, const int* weights, int n);

// The weight the division's text is stored with: 99 % of q when that still
// lies above certainty, else q itself.
int stored_division_weight(int q, int certainty);
