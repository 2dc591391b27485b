// The non-text stage: marks on a page that are not characters (the
// strokes of charts, flowcharts and hatched banners, solid and dotted
// rules and borders) are taken off the page before the pictures, the slope
// and the text lines are found, so that they neither read as characters nor
// disturb the measures of the text.  Each detector has a file of its own:
// line_art.h, dotted_rules.h.
#pragma once

#include <vector>

#include "main/job.h"
#include "segment/box_index.h"

// What the detectors compare a component with: the page's text.
struct text_measures {
    int height = 0;         // median height of the components
    double stroke = 0;      // median stroke width of the text-sized ones
};

// The measures of the outer components of t (holes and markup left out).
text_measures measure_text(pix* p, const box_table& t, int threshold);

// True for a box that takes part: an outer outline that is no barcode
// (large components are pictures from the scan on, and take part).
bool non_text_candidate(const box* b);

// Runs the detectors, whitens the ink of what they find and deletes those
// boxes, keeping the job's counters in step.  Returns the count.
int remove_non_text(job* j);
