// The hOCR form (-f hocr): one XHTML document per run, every page of the
// input one div.ocr_page in it, with its blocks (ocr_carea), paragraphs
// (ocr_par), lines (ocr_line, with base line and letter heights), words
// (ocrx_word, with their confidence) and characters (ocrx_cinfo, with
// their rectangle and confidence).  Rectangles are "bbox x0 y0 x1 y1" with
// the right and bottom edges exclusive, so a page is "bbox 0 0 W H".
#pragma once

#include <string>

#include "main/job.h"

// Everything before the first page: declaration, doctype, head with the
// ocr-system and ocr-capabilities meta fields, the opening body tag.
std::string hocr_document_head(const job& j);

// Appends the page's div.ocr_page to the job's result_lines, one output
// line per result line.
void store_hocr_page(job* j);

// Everything after the last page.
std::string hocr_document_tail();
