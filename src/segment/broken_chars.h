// Gluing characters that thresholding broke into pieces: small fragments
// go to the nearest box of their text line, and two kinds of broken
// strokes are reconnected by drawing one or two pixels before merging.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// Works on the current job's box list and the given page.  Returns 0.
int glue_broken_chars(pix* page);
