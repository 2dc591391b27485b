// The document frame of the output forms and the dispatch of a page to
// the word-level forms.
#include "layout/document_frame.h"

#include "layout/alto_output.h"
#include "layout/hocr_output.h"
#include "layout/tsv_output.h"

std::string document_head(const job& j, bool several_pages) {
    switch (j.output_format) {
        case HOCR: return hocr_document_head(j);
        case TSV: return tsv_document_head();
        case ALTO: return alto_document_head(j);
        case XML: return several_pages ? "<document>\n" : "";
        default: return "";
    }
}

std::string document_tail(int output_format, bool several_pages) {
    switch (output_format) {
        case HOCR: return hocr_document_tail();
        case ALTO: return alto_document_tail();
        case XML: return several_pages ? "</document>\n" : "";
        default: return "";
    }
}

bool store_word_form_page(job* j) {
    switch (j->output_format) {
        case HOCR: store_hocr_page(j); return true;
        case TSV: store_tsv_page(j); return true;
        case ALTO: store_alto_page(j); return true;
        default: return false;
    }
}
