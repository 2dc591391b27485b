// Barcode elements in the layout output: once per barcode in every form,
// on a line of their own between the text lines above and below them,
// XML with the barcode box's geometry, and the text forms writing the
// barcode_element as text of their own form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/xml_tree.h"
#include "layout/box_page.h"
#include "layout/layout_output.h"

namespace {

const char* const barcode_element = "<barcode type=\"UPC_addon\" chars=\"2\" code=\"07\" error=\"0.000\" />";

// Two text lines, "ab" and "cd", with a barcode between them that the
// line finder left on no line and the picture marking took for a picture.
struct two_lines_and_barcode {
    box_page page;
    box* bar = nullptr;
    explicit two_lines_and_barcode(int bar_line = 0, std::uint16_t bar_code = PICTURE) {
        page.set_line(1, 10, 20, 40, 50, 10, 200);
        page.set_line(2, 210, 220, 250, 260, 10, 200);
        page.add_char(10, 10, 19, 40, 1, 'a');
        page.add_char(22, 10, 31, 40, 1, 'b');
        add_line_end(1);
        page.add_char(10, 210, 19, 240, 2, 'c');
        page.add_char(22, 210, 31, 240, 2, 'd');
        add_line_end(2);
        bar = page.add(10, 80, 200, 160, bar_line, bar_code);
        bar->numac = 1;
        bar->alt_code[0] = 0;
        bar->alt_string[0] = strdup(barcode_element);
        bar->weights[0] = 99;
        // The sort puts boxes on no line first.
        list_remove(&page.j.box_list, bar);
        list_ins(&page.j.box_list, page.boxes().front(), bar);
    }
    void add_line_end(int line) {
        box* e = page.add(40, 10 + 200 * (line - 1), 40, 40 + 200 * (line - 1), line, '\n');
        e->num = -1;
    }
    std::vector<std::string> store(int format) {
        page.j.output_format = format;
        page.j.avX = 10;
        EXPECT_EQ(store_boxtree(&page.j, 0), 0);
        return page.results();
    }
};

}  // namespace

TEST(LayoutBarcode, TextFormsWriteTheElementOnceBetweenItsLines) {
    for (int format : {UTF8, ISO8859_1, ASCII}) {
        two_lines_and_barcode p;
        const auto lines = p.store(format);
        ASSERT_EQ(lines.size(), 4u) << format;
        EXPECT_EQ(lines[0], "ab");
        EXPECT_EQ(lines[1], barcode_element);
        EXPECT_EQ(lines[2].substr(lines[2].size() - 2), "cd");  // after the empty lines of the gap
        EXPECT_EQ(lines[3], "");
    }
}

TEST(LayoutBarcode, OtherTextFormsWriteTheElementAsTheirText) {
    const struct {
        int format;
        const char* text;
    } cases[] = {
        {HTML, "&lt;barcode type=&quot;UPC_addon&quot; chars=&quot;2&quot; code=&quot;07&quot; "
               "error=&quot;0.000&quot; /&gt;"},
        {TeX, "<barcode type=\"UPC\\_addon\" chars=\"2\" code=\"07\" error=\"0.000\" />"},
    };
    for (const auto& c : cases) {
        two_lines_and_barcode p;
        const auto lines = p.store(c.format);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], c.text);
    }
    two_lines_and_barcode p;
    const auto lines = p.store(SGML);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(0, 15), "&#60;&#98;&#97;");
}

TEST(LayoutBarcode, XmlGivesTheBoxWithItsGeometryThenTheElement) {
    two_lines_and_barcode p;
    const auto lines = p.store(XML);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].find("<page"), 0u);
    EXPECT_NE(lines[0].find(" value=\"b\""), std::string::npos);
    const std::string& bar = lines[1];
    EXPECT_EQ(bar.find("<line x=\"10\" y=\"80\" dx=\"191\" dy=\"81\""), 0u) << bar;
    EXPECT_NE(bar.find(" value=\"0\">\n"
                       " <space x=\"10\" y=\"80\" dx=\"191\" dy=\"81\" />\n"
                       " <box x=\"10\" y=\"80\" dx=\"191\" dy=\"81\" value=\"(PICTURE)\" numac=\"1\" weights=\"99\" />\n" +
                       std::string(barcode_element) + "\n</line>\n"),
              std::string::npos)
        << bar;
    EXPECT_NE(lines[2].find(" value=\"2\">\n"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("</line>\n</block>\n</page>\n"), std::string::npos) << lines[2];
    int count = 0;
    for (const auto& l : lines)
        for (auto at = l.find("<barcode"); at != std::string::npos; at = l.find("<barcode", at + 1)) count++;
    EXPECT_EQ(count, 1);

    // A well-formed document: the element sits in the barcode's own line.
    const xml_element page = parse_xml(lines[0] + lines[1] + lines[2]);
    const xml_element& block = page.children.at(0);
    ASSERT_EQ(block.children.size(), 3u);
    const xml_element& line = block.children[1];
    EXPECT_EQ(line.number("value"), 0);
    ASSERT_EQ(line.children.size(), 3u);
    EXPECT_EQ(line.children[2].name, "barcode");
    EXPECT_EQ(line.children[2].attribute("code"), "07");
}

TEST(LayoutBarcode, BarcodesBelowEveryLineComeLast) {
    two_lines_and_barcode p;
    p.bar->y0 = 300, p.bar->y1 = 380;
    const auto lines = p.store(UTF8);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "cd");
    EXPECT_EQ(lines[2], barcode_element);
    EXPECT_EQ(lines[3], "");
}

TEST(LayoutBarcode, BarcodeOnATextLineStaysInItsLine) {
    two_lines_and_barcode p(1, 0);
    // On line 1 the sort puts it after the letters of that line.
    list_remove(&p.page.j.box_list, p.bar);
    list_ins(&p.page.j.box_list, p.page.boxes()[2], p.bar);
    p.bar->x0 = 40, p.bar->y0 = 10, p.bar->y1 = 40;
    const auto lines = p.store(UTF8);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string("ab") + barcode_element);
}

TEST(LayoutBarcode, UncertainBarcodeIsStillWrittenOnce) {
    two_lines_and_barcode p(0, 0);
    p.page.j.certainty = 100;  // -a 100: the weight 99 no longer counts as recognised
    const auto lines = p.store(UTF8);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], barcode_element);
    EXPECT_EQ(p.bar->c, UNKNOWN);
}

TEST(LayoutBarcode, PageOfOnlyABarcode) {
    box_page page;
    box* bar = page.add(10, 80, 200, 160, 0, PICTURE);
    bar->numac = 1;
    bar->alt_code[0] = 0;
    bar->alt_string[0] = strdup(barcode_element);
    bar->weights[0] = 99;
    page.j.output_format = UTF8;
    testing::internal::CaptureStderr();
    EXPECT_EQ(store_boxtree(&page.j, 0), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(page.results(), (std::vector<std::string>{barcode_element, ""}));
}
