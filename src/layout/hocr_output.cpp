// The hOCR form: the document frame and one div.ocr_page per page, built
// from the page model of page_words.h.
#include "layout/hocr_output.h"

#include <cstdio>

#include "image/converter.h"
#include "layout/page_words.h"
#include "main/version.h"

namespace {

std::string bbox(const page_rect& r) {
    return "bbox " + std::to_string(r.x0) + " " + std::to_string(r.y0) + " " + std::to_string(r.x1 + 1) + " " +
           std::to_string(r.y1 + 1);
}

// A decimal without exponent and without trailing zeros: some readers
// take only digits, a sign and a point.
std::string plain_decimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// Base line as slope and offset from the bottom left corner of the line's
// rectangle; the letter heights as tesseract gives them: the size from the
// capitals' top to the descender line, the descenders below the base line,
// the ascenders over the x-height.
std::string line_title(const page_line& l, double slope) {
    const int offset = l.baseline - l.rect.y1;
    const int size = l.guided ? l.descender + 1 - l.capital : l.rect.height();
    const int descenders = l.guided ? l.descender - l.baseline : 0;
    const int ascenders = l.guided ? l.xheight - l.capital : 0;
    return bbox(l.rect) + "; baseline " + plain_decimal(l.guided ? slope : 0.0) + " " + std::to_string(offset) +
           "; x_size " + std::to_string(size) + "; x_descenders " + std::to_string(descenders) + "; x_ascenders " +
           std::to_string(ascenders);
}

// The characters of a word, one span each, with no blank between them:
// a reader takes the word's text as all text inside it.
std::string word_spans(const page_word& w) {
    std::string out;
    for (const page_char& c : w.chars)
        out += "<span class=\"ocrx_cinfo\" title=\"x_bboxes " + bbox(c.rect).substr(5) + "; x_confs " +
               std::to_string(c.conf) + "\">" + xml_escape(c.text) + "</span>";
    return out;
}

// An input name fit to stand in quotes in a title; none for standard
// input, or when it holds a character that would end the property.
bool quotable_name(const char* name) {
    if (!name || !*name || std::string(name) == "-") return false;
    for (const char* s = name; *s; s++)
        if (*s == '"' || *s == ';' || static_cast<unsigned char>(*s) < 0x20) return false;
    return true;
}

}  // namespace

std::string hocr_document_head(const job& j) {
    const std::string title = quotable_name(j.input_name) ? xml_escape(j.input_name) : "";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
           "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
           " <head>\n"
           "  <title>" + title + "</title>\n"
           "  <meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" />\n"
           "  <meta name=\"ocr-system\" content=\"tarn " + std::string(tarn_version) + "\" />\n"
           "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line ocrx_word ocrx_cinfo ocrp_wconf\" />\n"
           " </head>\n"
           " <body>\n";
}

void store_hocr_page(job* j) {
    const page_words page = collect_page_words(j);
    const std::string p = std::to_string(j->page_number);
    std::string out;
    std::string page_title;
    if (quotable_name(j->input_name)) page_title = "image &quot;" + xml_escape(j->input_name) + "&quot;; ";
    page_title += bbox({0, 0, page.width - 1, page.height - 1}) + "; ppageno " + std::to_string(j->page_number - 1);
    // Only where it is known: the converter rendered the pages at it.
    if (const int dpi = converter_resolution(j->input_name))
        page_title += "; scan_res " + std::to_string(dpi) + " " + std::to_string(dpi);
    out += "  <div class=\"ocr_page\" id=\"page_" + p + "\" title=\"" + page_title + "\">\n";
    int block_id = 0, line_id = 0, word_id = 0;
    for (const page_block& b : page.blocks) {
        const std::string id = p + "_" + std::to_string(++block_id);
        out += "   <div class=\"ocr_carea\" id=\"block_" + id + "\" title=\"" + bbox(b.rect) + "\">\n";
        // One paragraph per block: lines must sit in a paragraph for some
        // readers to find them.
        out += "    <p class=\"ocr_par\" id=\"par_" + id + "\" title=\"" + bbox(b.rect) + "\">\n";
        for (const page_line& l : b.lines) {
            out += "     <span class=\"ocr_line\" id=\"line_" + p + "_" + std::to_string(++line_id) + "\" title=\"" +
                   line_title(l, page.slope) + "\">\n";
            for (const page_word& w : l.words)
                out += "      <span class=\"ocrx_word\" id=\"word_" + p + "_" + std::to_string(++word_id) +
                       "\" title=\"" + bbox(w.rect) + "; x_wconf " + std::to_string(w.conf) + "\">" + word_spans(w) +
                       "</span>\n";
            out += "     </span>\n";
        }
        out += "    </p>\n   </div>\n";
    }
    out += "  </div>";
    append_result_lines(j, out);
}

std::string hocr_document_tail() { return " </body>\n</html>\n"; }
