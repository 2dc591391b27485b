// Cleanup of the box list after the component scan: dust specks, table
// frames and scanner borders, nested pictures, and margin dust left over
// after the repair passes.  The smoothing of big characters that follows
// the first dust pass is in smooth.h; the repair passes in repair.h.
#pragma once

#include "core/box.h"
#include "main/job.h"

// Finds the dust size from the histogram of component areas (unless -d
// gave it), deletes every box enclosing no more pixels and whitens it,
// then fills single white pixels inside large characters.  Returns 0.
int remove_dust(job* j);

// Deletes picture boxes that are table frames or scanner borders and
// merges picture boxes that touch each other.  Returns 0.
int prune_pictures(job* j);

// Deletes small unrecognised boxes in the top and bottom page margins that
// are on no text line, and 2 x 2 specks with no larger box near them.
// Works on the current job.  Returns 0.
int remove_dust2();

// True when an x edge of a lies within b's columns widened by one and a y
// edge of a within b's rows widened by one (not symmetric).
bool boxes_touch(const box* a, const box* b);
