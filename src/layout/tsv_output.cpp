// The TSV form: the rows of one page from the page model of page_words.h.
#include "layout/tsv_output.h"

#include "layout/page_words.h"

namespace {

struct tsv_place {
    int page = 0, block = 0, par = 0, line = 0, word = 0;
};

std::string row(int level, const tsv_place& at, const page_rect& r, int conf, const std::string& text) {
    std::string out = std::to_string(level);
    for (int n : {at.page, at.block, at.par, at.line, at.word, r.x0, r.y0, r.width(), r.height(), conf}) {
        out += '\t';
        out += std::to_string(n);
    }
    out += '\t';
    out += text;
    return out;
}

// A field must hold no tab and no line end; xml_escape's rule for control
// characters without its entities.
std::string field_text(const std::string& s) {
    std::string out = s;
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    return out;
}

}  // namespace

std::string tsv_document_head() {
    return "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n";
}

void store_tsv_page(job* j) {
    const page_words page = collect_page_words(j);
    tsv_place at;
    at.page = j->page_number;
    std::string out = row(1, at, {0, 0, page.width - 1, page.height - 1}, -1, "");
    for (const page_block& b : page.blocks) {
        at.block++;
        at.par = at.line = at.word = 0;
        out += '\n';
        out += row(2, at, b.rect, -1, "");
        at.par = 1;  // one paragraph per block
        out += '\n';
        out += row(3, at, b.rect, -1, "");
        for (const page_line& l : b.lines) {
            at.line++;
            at.word = 0;
            out += '\n';
            out += row(4, at, l.rect, -1, "");
            for (const page_word& w : l.words) {
                at.word++;
                out += '\n';
                out += row(5, at, w.rect, w.conf, field_text(w.text));
            }
        }
    }
    append_result_lines(j, out);
}
