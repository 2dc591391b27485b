// Second chances for uncertain boxes: the character of a nearly identical
// certain box of the same page, and the text of glued characters.
#pragma once

#include "image/pix.h"

// Gives an unknown or doubtful box the code of the certain box of the page
// it matches best, when the two are nearly identical pixel by pixel.
int compare_chars(pix* page, int mode);
