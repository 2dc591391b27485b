// Lines that are not text: what a hatched banner, a dotted border or the
// strokes of a chart leave on a line after recognition is a run of
// unrecognised boxes and punctuation.  Such a line is taken out before the
// layout output, so that it is not printed as text.
#pragma once

#include "main/job.h"

// True when a line of `printed` characters (spaces not counted), of which
// `plausible` are letters or digits read with certainty, is not text: less
// than half of it is letters and digits, and it is more than one mark.
bool junk_line(int plausible, int printed);

// Deletes the boxes of every junk line from the job's box list, after the
// spacing pass has put in the space and line-end boxes; a line that holds
// a picture or a markup element (a barcode) stays.
// Returns the number of lines taken out.
int drop_junk_lines(job* j);
