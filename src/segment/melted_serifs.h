// Splitting characters melted together through their serifs: a horizontal
// bar in the top or bottom row of an unrecognised box that joins two
// stems is cut between the stems, and the box is split there when a white
// column separates the two parts.
#pragma once

#include "image/pix.h"

// Works on the current job's box list and the given page.  Returns 0.
int remove_melted_serifs(pix* page);
