// The debug picture: box edges, picture diagonals, the slope line, the text
// line bands, clearing old marks, and the file it writes.
#include "image/debug_image.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "main/job.h"
#include "image_io_fixtures.h"

using namespace image_io_test;

namespace {

// Pixel values drawn as characters: '.' paper (240), '#' ink (0), digits
// for paper with those mark bits ORed in ('4' = 244, '2' = 242, '6' = 246,
// '8' = 248), 'd' for ink with mark 4.
char symbol(int v) {
    switch (v) {
        case 240: return '.';
        case 0: return '#';
        case 244: return '4';
        case 242: return '2';
        case 246: return '6';
        case 248: return '8';
        case 4: return 'd';
        default: return '?';
    }
}

int value_of(char c) {
    switch (c) {
        case '#': return 0;
        case '4': return 244;
        case '2': return 242;
        case '6': return 246;
        case '8': return 248;
        default: return 240;
    }
}

// A job whose working image is the given picture, written to a scratch
// directory.
struct debug_job {
    scratch_dir dir;
    job j;
    std::vector<unsigned char> pixels;
    std::vector<box> boxes;
    int width = 0, height = 0;

    explicit debug_job(const std::vector<std::string>& rows) {
        job_init(&j);
        height = static_cast<int>(rows.size());
        width = static_cast<int>(rows[0].size());
        for (const std::string& row : rows)
            for (char c : row) pixels.push_back(static_cast<unsigned char>(value_of(c)));
        j.work_image = pix{pixels.data(), width, height, 1};
        boxes.reserve(16);  // the list keeps pointers into it
    }
    ~debug_job() { list_clear(&j.box_list); }

    void add_box(int x0, int y0, int x1, int y1, std::uint16_t code) {
        box b{};
        b.x0 = x0, b.y0 = y0, b.x1 = x1, b.y1 = y1, b.c = code;
        boxes.push_back(b);
        list_append(&j.box_list, &boxes.back());
    }

    std::string draw(int flags) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(write_debug_image((dir / "debug.ppm").c_str(), &j, flags), 0);
        return testing::internal::GetCapturedStderr();
    }

    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) row += symbol(pixels[y * width + x]);
            rows.push_back(row);
        }
        return rows;
    }
};

const std::vector<std::string> blank(12, std::string(12, '.'));

TEST(DebugImageBoxes, LeftAndBottomEdgesOnPaperOnly) {
    std::vector<std::string> page = blank;
    page[4][3] = '#';  // ink on the left edge of the first box stays ink
    debug_job d(page);
    d.add_box(4, 3, 6, 5, 'a');
    d.add_box(8, 2, 9, 3, UNKNOWN);
    d.add_box(3, 8, 4, 9, ' ');    // spaces and line ends are not drawn
    d.add_box(6, 8, 7, 8, '\n');
    d.add_box(1, 9, 2, 11, 'b');   // no room left of it, nor below it
    EXPECT_EQ(d.draw(1), "");
    const std::vector<std::string> expected = {
        "............",
        "............",
        ".......2....",
        "...4...2....",
        "...#....22..",
        "...4........",
        "....444.....",
        "............",
        "............",
        "............",
        "............",
        "............",
    };
    EXPECT_EQ(d.picture(), expected);
    EXPECT_TRUE(std::filesystem::exists(d.dir / "debug.ppm"));
    EXPECT_EQ(read_bytes(d.dir / "debug.ppm").size(), std::string("P6\n12 12\n255\n").size() + 3 * 144);
}

TEST(DebugImageBoxes, UnknownBoxesShareTheColourWithoutFlags1Or2) {
    debug_job d(blank);
    d.add_box(8, 2, 9, 3, UNKNOWN);
    d.draw(4 | 8);
    EXPECT_EQ(d.picture()[4], "........44..");
    EXPECT_EQ(d.picture()[2], ".......4....");
}

TEST(DebugImageBoxes, PicturesGetBothDiagonalsOverInkToo) {
    std::vector<std::string> page = blank;
    page[2][2] = '#';
    debug_job d(page);
    d.add_box(2, 2, 5, 9, PICTURE);
    d.draw(0);
    const std::vector<std::string> expected = {
        "............",
        "............",
        ".4d..4......",
        ".4..........",
        ".4.44.......",
        ".4..........",
        ".4.44.......",
        ".4..........",
        ".44..4......",
        ".4..........",
        "..4444......",
        "............",
    };
    EXPECT_EQ(d.picture(), expected);
}

TEST(DebugImageMarks, FlagEightClearsEarlierColourMarks) {
    std::vector<std::string> page = blank;
    page[0] = "246824682468";
    debug_job d(page);
    d.pixels[12] = 255;  // every mark and flag bit
    d.draw(8);
    EXPECT_EQ(d.picture()[0], "............");
    EXPECT_EQ(d.pixels[12], 241);  // the lowest mark bit is not a colour
}

TEST(DebugImageMarks, DottedSlopeLineOnlyWithVerbose32) {
    debug_job d(blank);
    d.j.text_lines.dx = 4;
    d.j.text_lines.dy = 1;
    d.draw(0);
    EXPECT_EQ(d.picture(), blank);
    d.j.verbose = 32;
    EXPECT_EQ(d.draw(0), "");
    std::vector<std::string> expected = blank;
    expected[6] = "8.8.........";
    expected[7] = "....8.......";
    expected[8] = "........8.8.";
    EXPECT_EQ(d.picture(), expected);
}

TEST(DebugImageLines, TwoBandsJoinedByThinEdges) {
    std::vector<std::string> page = blank;
    page[2][4] = '#';
    page[7][5] = '4';  // already marked: left as it is
    debug_job d(page);
    text_line_record& t = d.j.text_lines;
    t.num = 2;
    t.x0[0] = 3, t.x1[0] = 6, t.m1[0] = 1, t.m2[0] = 3, t.m3[0] = 6, t.m4[0] = 8;
    // The second line runs off the right edge and below the bottom.
    t.x0[1] = 10, t.x1[1] = 20, t.m1[1] = 9, t.m2[1] = 9, t.m3[1] = 11, t.m4[1] = 15;
    EXPECT_EQ(d.draw(4), "");
    const std::vector<std::string> expected = {
        "............",
        "..666666....",
        "..66#666....",
        "..666666....",
        "..6....6....",
        "..6....6....",
        "..666666....",
        "..666466....",
        "..666666....",
        ".........666",
        ".........6.6",
        ".........666",
    };
    EXPECT_EQ(d.picture(), expected);
}

TEST(DebugImageLines, BandsFollowTheSlopeAndVerboseNamesTheFile) {
    debug_job d(blank);
    text_line_record& t = d.j.text_lines;
    t.num = 1;
    t.dx = 4, t.dy = 2;  // half a pixel down per column
    t.x0[0] = 1, t.x1[0] = 2, t.m1[0] = 2, t.m2[0] = 3, t.m3[0] = 5, t.m4[0] = 6;
    d.j.verbose = 1;
    const std::string name = d.dir / "debug.ppm";
    EXPECT_EQ(d.draw(4), "# mark lines for " + name + ".ppm\n# writing " + name + ".ppm\n");
    std::vector<std::string> expected = blank;
    expected[2] = "66..........";
    expected[3] = "6666........";
    expected[4] = "6.66........";
    expected[5] = "66.6........";
    expected[6] = "6666........";
    expected[7] = "..66........";
    EXPECT_EQ(d.picture(), expected);
}

}  // namespace
