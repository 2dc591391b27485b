// The cutting step of split_vertically_glued (declared in repair.h), open
// to tests that check the box list stays whole when the copy cannot be
// made.
#pragma once

#include "main/job.h"
#include "segment/box_index.h"

// Cuts box id of t below its bottom line: copy (a copy of the box, or
// nullptr when it could not be allocated) keeps the rows down to the
// bottom line and goes into the list before the box, which keeps the rows
// below and moves to the next line, taking m's guide lines when m is on
// it.  Returns 0, or 1 when nothing was changed (no copy, or the list
// could not take it; the copy is then freed).
int split_glued_box(job* j, box_table& t, int id, const box* m, box* copy);
