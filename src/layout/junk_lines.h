// Lines that are not text: what a hatched banner, a dotted border or the
// strokes of a chart leave on a line after recognition is a run of
// unrecognised boxes and punctuation.  Such a line is taken out before the
// layout output, so that it is not printed as text.
#pragma once

#include "main/job.h"

// True when a line of `printed` characters (spaces not counted), of which
// `plausible` are letters or digits read with certainty and at most
// `longest_run` of them stand side by side, is not text: more than one
// mark, and less than a quarter letters and digits, or less than half with
// no two of them together.
bool junk_line(int plausible, int printed, int longest_run);

// Deletes the boxes of every junk line from the job's box list, after the
// spacing pass has put in the space and line-end boxes; a line that holds
// a picture or a markup element (a barcode) stays.
// Returns the number of lines taken out.
int drop_junk_lines(job* j);
