// Picture marking: components too large to be characters, and not set in a
// row of similar large letters, get the code PICTURE.  Averages: averages.h.
#pragma once

#include "main/job.h"

// Marks the pictures and recomputes the averages; -1 when the job has no
// counted boxes (nC = 0), else 0.
int mark_pictures(job* j);
