// Dividing boxes that are several characters glued together.
#pragma once

#include "image/pix.h"

// Adds the joined text of every split of an uncertain box whose pieces
// are all recognised with certainty, as a string alternative.
int divide_chars(pix* page, int mode);

// The pass's budget per page, in pixels of the pieces recognised (each
// piece costs its width times the box height); once spent, the pass stops
// and the boxes after it are left as they are, with a trace line when
// verbose.  Adjustable so that the bound can be shown on a small page.
long long division_budget();
void set_division_budget(long long pixels);
