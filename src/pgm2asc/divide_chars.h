// Dividing boxes that are several characters glued together.
#pragma once

#include "image/pix.h"

// Adds the joined text of every split of an uncertain box whose pieces
// are all recognised with certainty, as a string alternative.
int divide_chars(pix* page, int mode);
