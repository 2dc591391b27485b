// What a run writes once around the pages of all images of its input, so
// that the forms which are one document per run (hOCR, ALTO, TSV with its
// header row, XML over several pages) stay one well-formed document.
#pragma once

#include <string>

#include "main/job.h"

// Before the first page.  several_pages: more than one image is known to
// follow in the input (XML wraps its pages only then, so that one page
// keeps the page element as its root).
std::string document_head(const job& j, bool several_pages);

// After the last page, for the same form and several_pages as the head.
std::string document_tail(int output_format, bool several_pages);

// Stores the page in one of the word-level forms (hOCR, TSV, ALTO) in
// the job's result_lines; false for any other form.
bool store_word_form_page(job* j);
