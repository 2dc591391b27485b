// Halftone screens, shaded table cells and tinted backgrounds fall apart
// into fields of tiny, similar, regularly spaced dots.  They are no
// characters, and left on the page they swamp the averages, the slope, the
// lines and the output; this finds and removes them.
#pragma once

#include "main/job.h"
#include "segment/box_index.h"

// Marks the tiny boxes of t that lie in a dot field (a mark shaped like a
// screen dot or a hatch dash with similar marks near it on all four sides,
// and the marks at the field's edge next to such marks); pixels darker
// than threshold are ink.  Returns one flag per box of t.
std::vector<char> find_dot_fields(const box_table& t, int threshold);

// Deletes the dots of every dot field from the box list and whitens them
// on the page, keeping the job's counters in step.  Returns the count.
int remove_dot_fields(job* j, box_table& t);
