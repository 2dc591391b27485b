// The recognition pass over the page: every box not yet certain goes to
// the per-box routine.
#pragma once

#include "image/pix.h"

// mode is the job's mode: bit 0x100 switches the rules off, bit 2 asks the
// pattern database.  Returns 0.
int char_recognition(pix* page, int mode);

// True when the box has an alternative whose weight reaches the job's
// certainty; such boxes are left alone by every recogniser.
struct box;
bool box_is_certain(const box* b);
