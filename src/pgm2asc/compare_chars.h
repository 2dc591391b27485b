// Second chances for uncertain boxes: the character of a nearly identical
// certain box of the same page, and the text of glued characters.
#pragma once

#include "image/pix.h"

// Gives an unknown or doubtful box the code of the certain box of the page
// it matches best, when the two are nearly identical pixel by pixel.
int compare_chars(pix* page, int mode);

// The pass's budget per page, in pixels compared (each comparison costs
// the larger width times the larger height of its two boxes); once spent,
// the boxes after it are left as they are, with a trace line when
// verbose.  Adjustable so that the bound can be shown on a small page.
long long comparison_budget();
void set_comparison_budget(long long pixels);
