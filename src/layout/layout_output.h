// Layout output: turns the sorted box list (characters plus the space and
// line-end boxes of word_spacing.h) into the text lines that are printed,
// in any of the output forms; XML wraps page, block, lines and boxes into
// elements with their geometry and alternatives.  The finished lines go to
// the job's result_lines (read back with get_result_line, result_line.h).
#pragma once

#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "layout/text_lines.h"
#include "main/job.h"

// Appends text to the growable line buffer (capacity in bytes, 0 when there
// is no buffer yet) and returns the buffer, which may have moved.  On a
// failed reallocation the text is left out and the old buffer returned.
char* append_to_line(char* buffer, const char* text, int* capacity);

// Median of the gaps between consecutive lines (the first measured from the
// placeholder line 0), or 0 with fewer than two entries.
int median_line_gap(const text_line_record* t);

// Least left edge of the boxes (spaces and line ends excluded), corrected
// for the page slope dx, dy.
int get_least_line_indent(list* boxlist, int dx, int dy);

// Builds one output string per text line from the job's box list and
// appends them to its result_lines.  mode is accepted for the pipeline's
// uniform calls and not used.  Returns 0, or 1 when no line buffer could be
// allocated.
int store_boxtree(job* j, int mode);

// The boxes on no text line whose result is markup (barcodes), top to
// bottom: each comes out on a line of its own between the text lines.
std::vector<box*> unlined_markup_boxes(list* boxes);
// Whether such a box stands above the middle of text line L (at its own
// column, on a sloped page), so that it comes out before L; true when L
// is no line.
bool stands_above_line(const text_line_record& t, const box& b, int L);
