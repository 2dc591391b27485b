// Junk lines: a line read from a rule, a hatch or a chart (unknown boxes
// and punctuation) is not printed, and the lines around it come out as
// before, each on its own output line.
#include "layout/junk_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/box_page.h"
#include "layout/layout_output.h"

namespace {

// One line of boxes, one per character ('_' an unknown box, ' ' a space
// box, '\n' the line-end box that starts the line), 10 wide, 2 apart.
void add_line(box_page& page, const std::string& text, int line) {
    const int y0 = 50 * line;
    page.set_line(line, y0, y0 + 10, y0 + 30, y0 + 40, 10, 400);
    int x = 10;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n')
            page.add_char(x, y0, x + 9, y0 + 20, line, static_cast<std::uint8_t>(ch))->num = -1;
        else if (ch == '_')
            page.add(x, y0, x + 9, y0 + 20, line);
        else
            page.add_char(x, y0, x + 9, y0 + 20, line, static_cast<std::uint8_t>(ch));
        x += 12;
    }
}

std::vector<std::string> printed(const std::vector<std::string>& lines) {
    box_page page;
    for (std::size_t i = 0; i < lines.size(); i++) add_line(page, (i ? "\n" : "") + lines[i], static_cast<int>(i) + 1);
    drop_junk_lines(&page.j);
    EXPECT_EQ(store_boxtree(&page.j, 0), 0);
    return page.results();
}

TEST(JunkLines, LettersAndDigitsMakeText) {
    const struct {
        int plausible, printed, run;
        bool junk;
    } cases[] = {
        {0, 2, 0, true},     // two unknowns
        {0, 1, 0, false},    // a lone mark: a bullet, a dash
        {0, 40, 0, true},    // the dots of a rule
        {2, 30, 2, true},    // "Il" at the ends of a dotted border
        {1, 3, 1, true},     // "(a)"
        {3, 7, 1, true},     // "_ G_r_d": letters, none side by side
        {5, 14, 3, false},   // "-- ___or _org_": pieces of words
        {2, 4, 2, false},    // "-12-"
        {1, 1, 1, false},    // a lone tick label "0"
        {1, 2, 1, false},    // "a)"
        {0, 0, 0, false},    // nothing printed: nothing to drop
    };
    for (const auto& c : cases)
        EXPECT_EQ(junk_line(c.plausible, c.printed, c.run), c.junk) << c.plausible << "/" << c.printed << " run " << c.run;
}

TEST(JunkLines, JunkLinesGoAndTheOthersKeepTheirLines) {
    EXPECT_EQ(printed({"ab cd", "_______,,,,", "- 12 -", "__ _"}), (std::vector<std::string>{"ab cd", "- 12 -"}));
    // A junk first line leaves no empty line before the text.
    EXPECT_EQ(printed({"_ _ _ _", "__,__", "word", "more text"}), (std::vector<std::string>{"word", "more text"}));
    EXPECT_EQ(printed({"M;am; 374", "x_y_z"}), (std::vector<std::string>{"M;am; 374", "x_y_z"}));
    // Bars at the ends of a rule are no word; a piece of a word is.
    EXPECT_EQ(printed({"Il ____ r__ Il", "- ___or _org_"}), (std::vector<std::string>{"- ___or _org_"}));
}

TEST(JunkLines, UncertainLettersCountAsUnknownButPicturesStay) {
    box_page page;
    add_line(page, "ab", 1);
    for (list_walk w(&page.j.box_list); w.more(); w.next()) static_cast<box*>(w.data())->weights[0] = 50;
    add_line(page, "\n___", 2);
    page.add(60, 100, 300, 130, 2, PICTURE);
    add_line(page, "\nok", 3);
    EXPECT_EQ(drop_junk_lines(&page.j), 1);
    EXPECT_EQ(store_boxtree(&page.j, 0), 0);
    EXPECT_EQ(page.results(), (std::vector<std::string>{"____", "ok"}));
}

}  // namespace
