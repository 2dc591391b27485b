// The TSV form (-f tsv), as tesseract writes it: one header row, then per
// page rows of 12 tab-separated fields (level, page_num, block_num,
// par_num, line_num, word_num, left, top, width, height, conf, text) for
// the page (level 1), its blocks (2), paragraphs (3), lines (4) and words
// (5).  Numbers count from 1 within their parent; conf is -1 for levels
// 1 to 4 and the word's confidence 0..100 for level 5; text is empty for
// levels 1 to 4.
#pragma once

#include <string>

#include "main/job.h"

// The header row, with its line end.
std::string tsv_document_head();

// Appends the page's rows to the job's result_lines, one row each.
void store_tsv_page(job* j);
