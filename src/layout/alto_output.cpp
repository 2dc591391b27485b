// The ALTO form: the document frame and one Page element per page, from
// the page model of page_words.h.
#include "layout/alto_output.h"

#include <cstdio>

#include "layout/page_words.h"
#include "main/version.h"

namespace {

// Builds an ALTO XML document as strings in three parts: a head that leaves the Layout element
// open, one Page element for each call with a job, and a tail that closes Layout and the root. A
// page is collected into blocks, lines and words first, then written by nested loops into a single
// string that is handed to the job's result lines. The parts are well-formed only in the order
// head, pages, tail.
std::string attr(const char* name, int value) { return std::string(" ") + name + "=\"" + std::to_string(value) + "\""; }

std::string position(const page_rect& r) {
    return attr("HPOS", r.x0) + attr("VPOS", r.y0) + attr("WIDTH", r.width()) + attr("HEIGHT", r.height());
}

// Word confidence 0..100 as ALTO's 0..1.
std::string word_confidence(int conf) {
    // A conf of 87 gives "0.87" and 100 gives "1.00"; snprintf cuts off anything longer than 15
    // characters instead of overrunning the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", conf / 100.0);
    return text;
}

}  // namespace

std::string alto_document_head(const job& j) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v4# "
        "http://www.loc.gov/alto/v4/alto-4-4.xsd\">\n"
        " <Description>\n"
        "  <MeasurementUnit>pixel</MeasurementUnit>\n";
    // A null input name is treated like "-", and both leave out the sourceImageInformation
    // element.
    const std::string name = j.input_name ? j.input_name : "-";
    if (name != "-")
        out += "  <sourceImageInformation>\n   <fileName>" + xml_escape(name) +
               "</fileName>\n  </sourceImageInformation>\n";
    out += "  <Processing ID=\"processing_1\">\n"
           "   <processingCategory>contentGeneration</processingCategory>\n"
           "   <processingSoftware>\n"
           "    <softwareName>" + std::string(tarn_name) + "</softwareName>\n"
           "    <softwareVersion>" + std::string(tarn_version) + "</softwareVersion>\n"
           "   </processingSoftware>\n"
           "  </Processing>\n"
           " </Description>\n"
           " <Layout>\n";
    return out;
}

void store_alto_page(job* j) {
    const page_words page = collect_page_words(j);
    const std::string p = std::to_string(j->page_number);
    // Corners are inclusive, hence the minus one: a page 100 pixels wide spans x 0 to 99.
    const page_rect whole{0, 0, page.width - 1, page.height - 1};
    std::string out = "  <Page ID=\"page_" + p + "\"" + attr("PHYSICAL_IMG_NR", j->page_number) +
                      attr("WIDTH", page.width) + attr("HEIGHT", page.height) + ">\n";
    out += "   <PrintSpace" + position(whole) + ">\n";
    // The counters run through the whole page and don't restart in each block or line. Together
    // with the page number this keeps IDs distinct, as XML requires, provided page numbers differ.
    int block_id = 0, line_id = 0, word_id = 0;
    for (const page_block& b : page.blocks) {
        out += "    <TextBlock ID=\"block_" + p + "_" + std::to_string(++block_id) + "\"" + position(b.rect) + ">\n";
        for (const page_line& l : b.lines) {
            out += "     <TextLine ID=\"line_" + p + "_" + std::to_string(++line_id) + "\"" + position(l.rect) + ">\n";
            // Starts as null for each line, so no SP precedes a line's first word or bridges two
            // lines.
            const page_word* prev = nullptr;
            for (const page_word& w : l.words) {
                if (prev) {
                    // The gap between the words; touching words get none.
                    const int x0 = prev->rect.x1 + 1;
                    // With the previous word ending at x 49 and this one starting at 58, x0 is 50
                    // and the gap is 8 wide. Overlapping words fail the test too, so WIDTH is
                    // never zero or negative.
                    if (w.rect.x0 > x0)
                        out += "      <SP" + attr("WIDTH", w.rect.x0 - x0) + attr("HPOS", x0) +
                               attr("VPOS", l.rect.y0) + "/>\n";
                }
                out += "      <String ID=\"string_" + p + "_" + std::to_string(++word_id) + "\"" + position(w.rect) +
                       " CONTENT=\"" + xml_escape(w.text) + "\" WC=\"" + word_confidence(w.conf) + "\"/>\n";
                prev = &w;
            }
            out += "     </TextLine>\n";
        }
        out += "    </TextBlock>\n";
    }
    out += "   </PrintSpace>\n  </Page>";
    append_result_lines(j, out);
}

std::string alto_document_tail() { return " </Layout>\n</alto>\n"; }
