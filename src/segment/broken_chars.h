// Gluing characters that thresholding broke into pieces: small fragments
// go to the nearest box of their text line, and two kinds of broken
// strokes are reconnected by drawing one or two pixels before merging.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// Works on the current job's box list and the given page.  Returns 0.
int glue_broken_chars(pix* page);

// The gluing of fragments once more on the slanted (italic) lines, with
// every box's outline sheared upright by its line's slant (text_lines
// shear): the two dots of an italic colon stand side by side on the page,
// one above the other sheared.  Upright lines are left alone.  Returns the
// number of fragments glued; the box list then needs sorting again.
int glue_slanted_fragments(pix* page);
