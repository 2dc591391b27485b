// Line art: components far larger than the text whose ink is thin lines
// (hatching, the axes and curves of a chart, the frames and connectors of
// a flowchart, solid rules and borders).
#pragma once

#include <vector>

#include "segment/non_text.h"

// One flag per box of t: 1 for line art.
std::vector<char> find_line_art(pix* p, const box_table& t, const text_measures& m, int threshold);
