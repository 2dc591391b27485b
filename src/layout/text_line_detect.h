// Text line detection: the lines of the page and their four guide lines
// (m1 top of capitals, m2 x-height, m3 base line, m4 descender line), stored
// slope-corrected in the job's text_lines.
//
//   detect_text_lines  entry of the pipeline: whole page, or zones (mode 4)
//   detect_zones       recursive cut into columns and blocks (zones.cpp)
//   detect_lines1      the line finder for one zone (text_line_detect.cpp)
//   adjust_text_lines  second estimate from recognised characters
//                      (line_adjust.cpp)
#pragma once

#include <vector>

#include "core/box.h"
#include "image/pix.h"

// Finds the text lines of the page; with mode bit 4 the page is first cut
// into zones.  Returns 0.
int detect_text_lines(pix* p, int mode);

// Cuts the zone (x0, y0, dx, dy) along wide gaps and pictures and runs the
// line finder on each leaf; 0, or -1 when the depth r passes 1000.
int detect_zones(pix* p, int x0, int y0, int dx, int dy, int r);

// Appends the lines of the zone (x0, y0, dx, dy) to the job's text_lines;
// returns 0.
int detect_lines1(pix* p, int x0, int y0, int dx, int dy);

// Re-estimates the guide lines from well recognised characters and takes
// boxes far outside their line off it; returns the number of characters
// changed.
int adjust_text_lines();

// detect_lines1 over a snapshot of the job's boxes (in list order), so that
// the zone cutter walks the list only once.
int detect_lines_in_zone(pix* p, const std::vector<box*>& boxes, int x0, int y0, int dx, int dy);

// The job's boxes in list order.
std::vector<box*> box_list_snapshot();
