// The ALTO v4 form (-f alto): one document per run with the measurement
// unit (pixel), the source image and the software, then per page
// Layout/Page/PrintSpace/TextBlock/TextLine/String, with SP between the
// strings of a line.  Positions are HPOS, VPOS, WIDTH, HEIGHT in pixels;
// a String carries its text in CONTENT and its confidence in WC (0..1).
#pragma once

#include <string>

#include "main/job.h"

// Declaration, the opening alto tag, Description and the opening Layout tag.
std::string alto_document_head(const job& j);

// Appends the page's Page element to the job's result_lines.
void store_alto_page(job* j);

// The closing Layout and alto tags.
std::string alto_document_tail();
