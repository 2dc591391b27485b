// Grouping the boxes of a page into classes of the same shape.
#pragma once

#include "image/pix.h"

// Gives all boxes of one class the num of its first box.  Returns 0.
int packing(pix* page);
