// Tests of the box listings on standard error: the full listing with its
// header, outlines and pictures, the scaling of large boxes, the dots rule,
// list_shapes with a character list, list_two_patterns with marks and the
// area of show_box_env.
#include "core/box_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "codes/stderr_capture.h"
#include "fixtures/ascii_pix.h"

namespace {

// Builds boxes by hand over small images, runs the listing functions and compares what they write
// on standard error, either whole or by a chosen line. Each test gets its own job, which the
// fixture makes current before the body and takes away afterwards; the threshold of 160 set there
// separates dark pixels from bright ones. make_box supplies a box with blank details, and the test
// fills in just the fields whose output it checks. Where the exact text matters, the expected
// string spells out every space and newline.
class BoxListing : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;

    void SetUp() override {
        saved = current_job;
        current_job = &j;
        j.thresholdValue = 160;
        list_setup(&j.box_list);
    }
    // Runs even when an ASSERT ends the test early, so current_job does not keep pointing into a
    // fixture that is gone.
    void TearDown() override {
        list_clear(&j.box_list);
        current_job = saved;
    }

    // The reference point equals the upper left corner, which is why the headings show r as 0 0.
    // Guide lines, dots, frames and alternatives stay zero until a test sets them.
    static box make_box(pix* image, int x0, int y0, int x1, int y1) {
        box b{};
        b.image = image;
        b.x0 = b.ref_x = x0;
        b.y0 = b.ref_y = y0;
        b.x1 = x1;
        b.y1 = y1;
        b.c = UNKNOWN;
        return b;
    }

    // A leading newline yields an empty first line, but a final newline adds no line at the end:
    // "\na\n" gives "" and "a". The line counts below rely on this.
    static std::vector<std::string> lines(const std::string& s) {
        std::vector<std::string> v;
        std::istringstream in(s);
        for (std::string l; std::getline(in, l);) v.push_back(l);
        return v;
    }

    // The line of a listing that starts with prefix, or "" if none does.
    static std::string line_with(const std::string& s, const std::string& prefix) {
        // With position 0, rfind can match only at the very start of the line.
        for (const auto& l : lines(s))
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }
};

TEST_F(BoxListing, ShortListingOfASmallBox) {
    scoped_pix img({"......",
                    ".##...",
                    ".#.#..",
                    ".###..",
                    "......"});
    box b = make_box(img.get(), 1, 1, 3, 3);
    b.boxes = 1;
    b.c = 'A';
    b.line = 2;
    // The guide lines are page rows, but the listing prints them relative to y0: with y0 = 1, the
    // values 0 1 3 4 come out as -1 0 2 3. The outline points are shifted in the same way, so
    // (3,2) is listed as 2 1.
    b.m1 = 0, b.m2 = 1, b.m3 = 3, b.m4 = 4;
    b.num_frames = 1;
    b.frame_area[0] = -5;
    b.frame_steps[0] = 12;
    // frame_end is the index just past the outline's last point; for the last outline it is also
    // the total, printed as sumvects.
    b.frame_end[0] = 3;
    const int pts[3][2] = {{1, 1}, {3, 2}, {2, 3}};
    for (int k = 0; k < 3; ++k) b.frame_points[k][0] = pts[k][0], b.frame_points[k][1] = pts[k][1];
    char aa[] = "AA";
    // One alternative is a single code and the other a string. alt_code[1] stays 0 for the string,
    // and aa must live until the listing has been written.
    b.numac = 2;
    b.alt_code[0] = 'A', b.weights[0] = 97;
    b.alt_string[1] = aa, b.weights[1] = 90;

    std::string out = capture_stderr([&] { EXPECT_EQ(list_box_short(&b), 0); });
    char address[64];
    // The heading contains the box's address, which changes from run to run, so the expected text
    // is built with the same %p format.
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&b));
    EXPECT_EQ(out,
              "\n# list box      x=    1    1 d=   3   3 r=   0   0 nrun=0 p=" + std::string(address) +
                  "\n#  dots=0 boxes=1 subboxes=0 c=A mod=(0x00) line=2 m= -1 0 2 3"
                  "\n#  frames= 1 (sumvects=3)"
                  "\n#  frame 0 (  -5, 12, 3)  #00  0  0 #01  2  1 #02  1  2"
                  "\n# list box char:  A(97) AA(90)"
                  "\n"
                  "# list pattern  x=    1    1 d=   3   3 t= 1 1\n"
                  // outline points show as $ (dark) or S (bright); < marks guide lines,
                  // - the first and last rows
                  "$@.  @@.<-\n"
                  "@.$  @.@  \n"
                  "@$@  @@@<-\n");
}

TEST_F(BoxListing, LargeBoxIsScaledWithoutRightPicture) {
    scoped_pix img(200, 60);
    // The only dark pixel is in the far corner. At a scale of 3 by 2 it falls into column 199 / 3
    // = 66 and row 59 / 2 = 29, so the '@' expected there shows that a cell is dark even if just
    // one of its pixels is.
    img.at(199, 59) = 0;
    box b = make_box(img.get(), 0, 0, 199, 59);
    b.m1 = 1, b.m2 = 20, b.m3 = 50, b.m4 = 58;
    std::string out = capture_stderr([&] { list_box_short(&b); });
    auto all = lines(out);
    ASSERT_GE(all.size(), 31u);
    // The picture has 60 / 2 = 30 rows, so its heading is the 31st line from the end.
    EXPECT_EQ(all[all.size() - 31], "# list pattern  x=    0    0 d= 200  60 t= 3 2");
    std::vector<std::string> rows(all.end() - 30, all.end());
    for (const auto& r : rows) EXPECT_EQ(r.size(), 67u + 2u) << r;
    // The guide line m1 = 1 leaves no '<' here, because only even rows are drawn and y = 1 is
    // passed over.
    EXPECT_EQ(rows[0], std::string(67, '.') + " -");
    EXPECT_EQ(rows[10], std::string(67, '.') + "< ");   // y = 20
    EXPECT_EQ(rows[29], std::string(66, '.') + "@< ");  // y = 58; the last row 59 is not drawn
}

TEST_F(BoxListing, DotsAboveExtendTheArea) {
    scoped_pix img(10, 10);
    box b = make_box(img.get(), 2, 5, 4, 8);
    b.m1 = 2, b.m2 = 4, b.m3 = 8, b.m4 = 9;
    std::string out = capture_stderr([&] { list_box_short(&b); });
    EXPECT_EQ(line_with(out, "# list pattern"), "# list pattern  x=    2    5 d=   3   4 t= 1 1");
    // With a dot counted, the area starts at row 2, where m1 lies, instead of at y0 = 5, and its
    // height grows from 4 to 8 - 2 + 1 = 7.
    b.dots = 1;
    out = capture_stderr([&] { list_box_short(&b); });
    EXPECT_EQ(line_with(out, "# list pattern"), "# list pattern  x=    2    2 d=   3   7 t= 1 1");
    b.m2 = 0;  // not on a line: no dots rule
    out = capture_stderr([&] { list_box_short(&b); });
    EXPECT_EQ(line_with(out, "# list pattern"), "# list pattern  x=    2    5 d=   3   4 t= 1 1");
}

TEST_F(BoxListing, BoxBesideAnotherArea) {
    // A pattern box with its own small image, shown next to an area of the page.
    scoped_pix pattern({"#.",
                        ".#"});
    scoped_pix page({"......",
                     "...##.",
                     "......"});
    box b = make_box(pattern.get(), 0, 0, 1, 1);
    // Only m3 falls inside the box's two rows. Its '<' appears on the second row, which is y = 1
    // in the box but y = 2 on the page, so the marks follow the box and not the area beside it.
    b.m1 = 5, b.m2 = 6, b.m3 = 1, b.m4 = 7;
    std::string out = capture_stderr([&] { list_box(&b, page.get(), 3, 1, 2, 2, 0); });
    EXPECT_EQ(out.substr(out.find("# list pattern")),
              "# list pattern  x=    3    1 d=   2   2 t= 1 1\n"
              "@.  @@ -\n"
              ".@  ..<-\n");
    // Without a box there is no header, left picture or guide mark; only the gap before the right
    // picture remains.
    out = capture_stderr([&] { list_box(nullptr, page.get(), 3, 1, 2, 2, 255); });
    EXPECT_EQ(out,
              "# list pattern  x=    3    1 d=   2   2 t= 1 1\n"
              "  @@ -\n"
              "  @@ -\n");  // every white pixel (255 -> 248) is below 255
}

TEST_F(BoxListing, ListShapesByCharlist) {
    scoped_pix img(20, 10);
    char underscore[] = "_";
    box unknown = make_box(img.get(), 1, 2, 3, 5);
    box letter = make_box(img.get(), 5, 2, 7, 5);
    letter.c = 'a', letter.numac = 1, letter.alt_code[0] = 'a', letter.weights[0] = 99;
    box string_alt = make_box(img.get(), 9, 2, 10, 5);
    string_alt.c = 0, string_alt.numac = 1, string_alt.alt_string[0] = underscore,
    string_alt.weights[0] = 90;
    box picture = make_box(img.get(), 12, 2, 13, 5);
    picture.c = PICTURE;
    box x = make_box(img.get(), 15, 2, 16, 5);
    x.c = 'x';
    // The order of appending gives the number after "list shape". Skipped boxes still count, so
    // string_alt is listed as 2 and x as 4.
    for (box* b : {&unknown, &letter, &string_alt, &picture, &x}) list_append(&j.box_list, b);

    // "_" selects the box whose code is UNKNOWN as well as the one with the string "_" among its
    // alternatives. The extra line "box found in charlist" comes before a box matched through an
    // alternative.
    j.charlist = "_";
    std::string out = capture_stderr([&] { EXPECT_EQ(list_shapes(&j), 0); });
    EXPECT_EQ(out,
              "\n# list shape for charlist _"
              "\n# list shape   0 x=   1    2 d=   3   4 vf=0 ac=0 e000 (?)"
              "\n#            box found in charlist"
              "\n# list shape   2 x=   9    2 d=   2   4 vf=0 ac=1 0000 (0x00)"
              "\n");

    // letter matches by its code and by its alternative but is listed once. x has no alternatives
    // and matches by code alone, so it gets no "found" line.
    j.charlist = "ax";
    out = capture_stderr([&] { list_shapes(&j); });
    EXPECT_EQ(out,
              "\n# list shape for charlist ax"
              "\n#            box found in charlist"
              "\n# list shape   1 x=   5    2 d=   3   4 vf=0 ac=1 0061 a"
              "\n# list shape   4 x=  15    2 d=   2   4 vf=0 ac=0 0078 x"
              "\n");

    j.charlist = nullptr;  // no list: every box
    out = capture_stderr([&] { list_shapes(&j); });
    EXPECT_EQ(lines(out).size(), 7u);  // blank, heading, five boxes

    j.charlist = "x";
    j.verbose = 4;  // with the full listing of each box
    out = capture_stderr([&] { list_shapes(&j); });
    EXPECT_NE(out.find("vf=0 ac=0 0078 x\n# list box      x=   15    2"), std::string::npos) << out;
}

TEST_F(BoxListing, TwoPatternsShowMarks) {
    scoped_pix page(8, 2);
    for (int m = 0; m < 8; ++m) {
        // The marks sit in the low three bits and leave the brightness on its side of the
        // threshold: 0 to 7 is dark, 248 to 255 bright. Expected for dark pixels are 'O' for no
        // marks, 'X' for 1 to 4, 'x' for 5 and 6, and '@' for 7; bright ones show '.' without
        // marks and ',' with them.
        page.at(m, 0) = static_cast<unsigned char>(m);        // dark with marks m
        page.at(m, 1) = static_cast<unsigned char>(248 | m);  // bright with marks m
    }
    j.page = page.p;
    box a = make_box(&j.page, 0, 0, 7, 1);
    box b = make_box(&j.page, 0, 1, 3, 1);
    std::string out = capture_stderr([&] { EXPECT_EQ(list_two_patterns(&a, &b), 0); });
    // j outlives the local page, so its copy of the pixel pointer is dropped before the body ends.
    j.page = pix{};
    // b is one row high; its second row lies below the page and reads white.
    EXPECT_EQ(out,
              "\n# list 2 patterns"
              "\nOXXXXxx@  .,,,"
              "\n.,,,,,,,  ....");
}

TEST_F(BoxListing, BoxEnvironment) {
    scoped_pix img(60, 12);
    img.at(28, 4) = img.at(29, 5) = img.at(30, 6) = 0;
    img.at(10, 5) = 0;  // outside the box
    box b = make_box(img.get(), 28, 4, 30, 6);
    b.m1 = 1, b.m2 = 3, b.m3 = 6, b.m4 = 9;
    b.numac = 1, b.alt_code[0] = 'x', b.weights[0] = 90;
    std::string out = capture_stderr([&] { EXPECT_EQ(show_box_env(&b), 0); });
    // 3 wide: widened by 10, 10 and 5 on each side; rows 1..9 (the guide
    // lines) widened by 4 and clipped to the image.
    std::string expected =
        "\n# show box + environment"
        "\n# show box     x=   28    4 d=   3   3 r= 0 0"
        "\n# list box char:  x(90)"
        "\n"
        "# show pattern x=    3    0 d=  53  12 t= 1 1\n";
    const std::string outside(53, ',');
    // Inside the box pixels show as '.' and '#', outside as ',' and 'O'. Columns count from x = 3,
    // so the stray pixel at x = 10 is column 7 and the box starts at column 25. The dots go in
    // before the '#', which would otherwise be overwritten.
    for (int y = 0; y < 12; ++y) {
        std::string row = outside;
        if (y >= 4 && y <= 6) row.replace(25, 3, "...");
        if (y == 5) row[7] = 'O';
        if (y >= 4 && y <= 6) row[25 + y - 4] = '#';
        const bool guide = y == 1 || y == 3 || y == 6 || y == 9;
        expected += row + (guide ? "<" : " ") + (y == 4 || y == 6 ? "-\n" : " \n");
    }
    EXPECT_EQ(out, expected);
}

TEST_F(BoxListing, BoxEnvironmentArea) {
    scoped_pix img(300, 120);
    struct area_case {
        int x1, y1;           // box from (100, 50)
        int m1, m4;
        std::string pattern;  // expected pattern line
    };
    const std::vector<area_case> cases = {
        {120, 52, 0, 0, "# show pattern x=   75   44 d=  71  15 t= 1 1"},
        {121, 54, 0, 0, "# show pattern x=   80   44 d=  62  17 t= 1 1"},
        {130, 55, 0, 0, "# show pattern x=   80   48 d=  71  10 t= 1 1"},
        {131, 55, 0, 0, "# show pattern x=   85   48 d=  62  10 t= 1 1"},
        {140, 55, 0, 0, "# show pattern x=   85   48 d=  71  10 t= 1 1"},
        {141, 55, 0, 0, "# show pattern x=   90   48 d=  62  10 t= 1 1"},
        {150, 55, 0, 0, "# show pattern x=   90   48 d=  71  10 t= 1 1"},
        {151, 55, 0, 0, "# show pattern x=   95   48 d=  62  10 t= 1 1"},
        {160, 55, 0, 0, "# show pattern x=   95   48 d=  71  10 t= 1 1"},
        {161, 55, 0, 0, "# show pattern x=  100   48 d=  62  10 t= 1 1"},
        {161, 55, 40, 60, "# show pattern x=  100   40 d=  62  21 t= 1 1"},
        {299, 55, 0, 0, "# show pattern x=  100   48 d= 200  10 t= 3 1"},  // clipped at the right
    };
    for (const auto& c : cases) {
        box b = make_box(img.get(), 100, 50, c.x1, c.y1);
        b.m1 = c.m1, b.m4 = c.m4;
        std::string out = capture_stderr([&] { show_box_env(&b); });
        EXPECT_EQ(line_with(out, "# show pattern"), c.pattern) << "x1 " << c.x1;
    }
}

}  // namespace
