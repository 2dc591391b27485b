// The page model of the word-level forms on hand-made box lists: words,
// lines and blocks as the text forms have them, the confidence of
// characters and words, the line geometry, and the pages of the hOCR, TSV
// and ALTO forms and the document frame built on it.
#include "layout/page_words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "layout/box_page.h"
#include "layout/document_frame.h"
#include "layout/layout_output.h"

namespace {

// A line of text boxes (box_page.h) ended with a line-end box.
void add_text_line_end(box_page& page, const std::string& text, int line, int y0) {
    const int x = add_text_line(page, text, line, y0);
    add_spacing(page, x, y0, x, y0 + 20, line, '\n');
}

std::vector<std::string> line_texts(const page_words& p) {
    std::vector<std::string> out;
    for (const page_block& b : p.blocks)
        for (const page_line& l : b.lines) {
            std::string s;
            for (const page_word& w : l.words) s += (s.empty() ? "" : " ") + w.text;
            out.push_back(s);
        }
    return out;
}

// The text forms' lines with runs of blanks made one and empty lines left
// out: what the words of the page model must give.
std::vector<std::string> plain_lines(box_page& page) {
    page.j.output_format = UTF8;
    store_boxtree(&page.j, 0);
    std::vector<std::string> out;
    for (const std::string& r : page.results()) {
        std::istringstream in(r);
        std::string line, word;
        while (in >> word) line += (line.empty() ? "" : " ") + word;
        if (!line.empty()) out.push_back(line);
    }
    page.free_results();
    return out;
}

TEST(PageWords, WordsAndLinesAreThoseOfTheTextForms) {
    // Two lines with an unknown box, a character below the certainty, a
    // string alternative and a barcode on a line of its own between them.
    for (const char* unknown : {"_", "<?>", ""}) {
        box_page page;
        page.j.unknown_string = unknown;
        page.set_line(1, 10, 20, 40, 50, 10, 200);
        page.set_line(2, 160, 170, 190, 200, 10, 200);
        add_text_line_end(page, "ab c_d", 1, 20);
        box* low = page.add_char(100, 20, 109, 40, 1, 'e', 80);  // below 95: unknown
        add_spacing(page, 112, 20, 112, 40, 1, '\n');
        box* bar = page.add(10, 80, 100, 130, 0, PICTURE);
        bar->numac = 1;
        bar->weights[0] = 100;
        bar->alt_string[0] = strdup("<barcode type=\"EAN-13\" chars=\"1\" />");
        box* lig = page.add(10, 170, 19, 190, 2, UNKNOWN);
        lig->numac = 1;
        lig->weights[0] = 60;
        lig->alt_string[0] = strdup("fi");
        add_text_line_end(page, " x", 2, 170);
        const page_words p = collect_page_words(&page.j);
        EXPECT_EQ(low->c, UNKNOWN);  // lowered, as the layout output does
        EXPECT_EQ(line_texts(p), plain_lines(page)) << "unknown string [" << unknown << "]";
    }
}

TEST(PageWords, ConfidenceOfCharactersAndWords) {
    struct conf_case {
        const char* what;
        std::uint16_t code;
        int numac, weight;
        const char* string;
        int conf;
    };
    const conf_case cases[] = {
        {"best weight", 'a', 1, 97, nullptr, 97},
        {"code without alternatives", 'a', 0, 0, nullptr, 100},
        {"unknown without alternatives", UNKNOWN, 0, 0, nullptr, 0},
        {"unknown with a string alternative", UNKNOWN, 1, 70, "fi", 70},
        {"picture", PICTURE, 0, 0, nullptr, 0},
        {"weight out of range", 'a', 1, 140, nullptr, 100},
    };
    for (const conf_case& c : cases) {
        box_page page;
        box* b = page.add(0, 0, 9, 9, 1, c.code);
        b->numac = c.numac;
        b->weights[0] = c.weight;
        b->alt_string[0] = c.string ? strdup(c.string) : nullptr;
        EXPECT_EQ(char_confidence(*b), c.conf) << c.what;
    }

    // A word is as sure as its least sure character; a character printed
    // as the unknown string counts 0 whatever its weight was.
    box_page page;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    page.add_char(10, 20, 19, 40, 1, 'a', 99);
    page.add_char(22, 20, 31, 40, 1, 'b', 96);
    add_spacing(page, 34, 20, 43, 40, 1, ' ');
    page.add_char(46, 20, 55, 40, 1, 'c', 100);
    page.add_char(58, 20, 67, 40, 1, 'd', 90);  // below the certainty
    const page_words p = collect_page_words(&page.j);
    ASSERT_EQ(p.blocks.size(), 1u);
    const auto& words = p.blocks[0].lines.at(0).words;
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].conf, 96);
    EXPECT_EQ(words[1].text, "c_");
    EXPECT_EQ(words[1].conf, 0);
    EXPECT_EQ(words[1].chars[0].conf, 100);
    EXPECT_EQ(words[1].chars[1].conf, 0);
}

TEST(PageWords, GeometryOfWordsLinesAndBlocks) {
    box_page page;
    page.j.page.width = 400;
    page.j.page.height = 500;
    page.j.text_lines.dx = 100;  // one row down per 20 columns
    page.j.text_lines.dy = 5;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    page.set_line(2, 60, 70, 90, 100, 10, 200);    // gap 30: the median
    page.set_line(3, 110, 120, 140, 150, 10, 200); // gap 30
    page.set_line(4, 300, 310, 340, 350, 10, 200); // gap 170: a new block
    page.set_line(5, 20, 30, 50, 60, 250, 390);    // back up: the next column
    add_text_line_end(page, "ab cd", 1, 20);
    add_text_line_end(page, "e", 2, 70);
    add_text_line_end(page, "f", 3, 120);
    add_text_line_end(page, "g", 4, 320);
    page.add_char(250, 30, 259, 50, 5, 'h');
    const page_words p = collect_page_words(&page.j);
    EXPECT_EQ(p.width, 400);
    EXPECT_DOUBLE_EQ(p.slope, 0.05);
    ASSERT_EQ(p.blocks.size(), 3u);
    EXPECT_EQ(line_texts(p), (std::vector<std::string>{"ab cd", "e", "f", "g", "h"}));
    const page_line& first = p.blocks[0].lines[0];
    EXPECT_EQ(first.words[0].rect.x0, 10);
    EXPECT_EQ(first.words[0].rect.x1, 31);
    EXPECT_EQ(first.words[1].rect.x0, 46);
    EXPECT_EQ(first.rect.x1, 67);
    EXPECT_EQ(first.rect.y1, 40);
    // Guide lines at the line's left edge, the slope included (10 * 5 / 100).
    EXPECT_TRUE(first.guided);
    EXPECT_EQ(first.baseline, 40);
    EXPECT_EQ(first.capital, 10);
    EXPECT_EQ(p.blocks[1].lines.size(), 1u);
    EXPECT_EQ(p.blocks[2].lines[0].baseline, 50 + 250 * 5 / 100);
    EXPECT_EQ(p.blocks[0].rect.y1, 140);
}

// A small page in the three forms: exclusive right and bottom edges in
// hOCR, widths and heights in TSV and ALTO, text escaped for XML, no tab
// inside a TSV field.
TEST(PageWordForms, OnePageInEachForm) {
    const auto page_in = [](int format) {
        auto page = std::make_unique<box_page>();
        page->j.page.width = 100;
        page->j.page.height = 60;
        page->j.output_format = format;
        page->j.unknown_string = "\t<";
        page->set_line(1, 10, 20, 40, 50, 5, 60);
        page->add_char(5, 12, 14, 40, 1, '&', 98);
        page->add(16, 12, 25, 40, 1);
        EXPECT_EQ(store_boxtree(&page->j, 0), 0);
        std::string out;
        for (const std::string& r : page->results()) out += r + "\n";
        return out;
    };
    const std::string hocr = page_in(HOCR);
    EXPECT_NE(hocr.find("title=\"bbox 0 0 100 60; ppageno 0\""), std::string::npos) << hocr;
    EXPECT_NE(hocr.find("class=\"ocr_line\" id=\"line_1_1\" title=\"bbox 5 12 26 41; baseline 0 0; x_size 41; "
                        "x_descenders 10; x_ascenders 10\""),
              std::string::npos)
        << hocr;
    EXPECT_NE(hocr.find("title=\"bbox 5 12 26 41; x_wconf 0\"><span class=\"ocrx_cinfo\" title=\"x_bboxes 5 12 15 41; "
                        "x_confs 98\">&amp;</span><span class=\"ocrx_cinfo\" title=\"x_bboxes 16 12 26 41; "
                        "x_confs 0\"> &lt;</span></span>"),
              std::string::npos)
        << hocr;

    EXPECT_EQ(page_in(TSV),
              "1\t1\t0\t0\t0\t0\t0\t0\t100\t60\t-1\t\n"
              "2\t1\t1\t0\t0\t0\t5\t12\t21\t29\t-1\t\n"
              "3\t1\t1\t1\t0\t0\t5\t12\t21\t29\t-1\t\n"
              "4\t1\t1\t1\t1\t0\t5\t12\t21\t29\t-1\t\n"
              "5\t1\t1\t1\t1\t1\t5\t12\t21\t29\t0\t& <\n");

    const std::string alto = page_in(ALTO);
    EXPECT_NE(alto.find("<Page ID=\"page_1\" PHYSICAL_IMG_NR=\"1\" WIDTH=\"100\" HEIGHT=\"60\">"), std::string::npos)
        << alto;
    EXPECT_NE(alto.find("<String ID=\"string_1_1\" HPOS=\"5\" VPOS=\"12\" WIDTH=\"21\" HEIGHT=\"29\" "
                        "CONTENT=\"&amp; &lt;\" WC=\"0.00\"/>"),
              std::string::npos)
        << alto;
}

TEST(DocumentFrame, HeadAndTailOfEachForm) {
    box_page page;
    page.j.input_name = "scan \"1\".pbm";
    page.j.output_format = XML;
    EXPECT_EQ(document_head(page.j, false) + document_tail(XML, false), "");  // one page keeps its root
    EXPECT_EQ(document_head(page.j, true), "<document>\n");
    EXPECT_EQ(document_tail(XML, true), "</document>\n");
    page.j.output_format = UTF8;
    EXPECT_EQ(document_head(page.j, true) + document_tail(UTF8, true), "");
    page.j.output_format = HOCR;
    const std::string head = document_head(page.j, false);
    EXPECT_NE(head.find("<meta name=\"ocr-system\" content=\"tarn 0.47\" />"), std::string::npos);
    EXPECT_NE(head.find("<title></title>"), std::string::npos) << "a name with quotes is left out";
    EXPECT_EQ(document_tail(HOCR, false), " </body>\n</html>\n");
    page.j.output_format = TSV;
    EXPECT_EQ(document_head(page.j, false).substr(0, 15), "level\tpage_num\t");
    page.j.output_format = ALTO;
    EXPECT_NE(document_head(page.j, false).find("<fileName>scan &quot;1&quot;.pbm</fileName>"), std::string::npos);
    EXPECT_EQ(document_tail(ALTO, false), " </Layout>\n</alto>\n");
}

}  // namespace
