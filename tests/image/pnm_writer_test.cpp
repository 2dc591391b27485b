// The raw bitmap writer, the colour picture writer with its fall-backs and
// the colour shift.
#include "image/pnm_writer.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/converter.h"
#include "image_io_fixtures.h"

using namespace image_io_test;
using namespace std::string_literals;

namespace {

// An image record over a vector the test keeps.
pix image_over(std::vector<unsigned char>& bytes, int width, int height) {
    return pix{bytes.data(), width, height, 1};
}

TEST(WriterPbm, PacksRowsWithZeroPaddingAndLeavesTheImageAlone) {
    scratch_dir dir;
    std::vector<unsigned char> bytes = {127, 128, 0, 255, 0, 255, 0, 255, 127,
                                        255, 255, 255, 255, 255, 255, 255, 255, 0};
    const std::vector<unsigned char> before = bytes;
    pix p = image_over(bytes, 9, 2);
    EXPECT_EQ(write_pbm((dir / "a.pbm").c_str(), &p), 0);
    EXPECT_EQ(read_bytes(dir / "a.pbm"), "P4\n9 2\n\xaa\x80\x00\x80"s);
    EXPECT_EQ(bytes, before);
}

TEST(WriterPbm, ReadsBackThroughThePnmReader) {
    scratch_dir dir;
    const int w = 13, h = 3;
    std::vector<unsigned char> bytes(w * h);
    for (int i = 0; i < w * h; ++i) bytes[i] = (i * 7 % 5 < 2) ? 0 : 255;
    pix p = image_over(bytes, w, h);
    const std::string path = dir / "b.pbm";
    write_pbm(path.c_str(), &p);
    owned_pix back;
    EXPECT_EQ(read_next(path.c_str(), &back).result, 0);
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    EXPECT_EQ(pixels_of(back), std::vector<int>(bytes.begin(), bytes.end()));
}

TEST(WriterPbm, UnwritableFileIsFatal) {
    std::vector<unsigned char> bytes = {0};
    pix p = image_over(bytes, 1, 1);
    testing::internal::CaptureStderr();
    EXPECT_THROW(write_pbm("/nonexistent/dir/a.pbm", &p), fatal_error);
    EXPECT_EQ(without_places(testing::internal::GetCapturedStderr()), "\nERROR pnm L#: open\n");
}

TEST(WriterColour, ColourShiftSaturates) {
    struct shift_case {
        int rgb[3];
        int dr, dg, db;
        int expected[3];
    };
    const shift_case cases[] = {
        {{10, 20, 30}, 5, 0, 0, {20, 20, 30}},          // dark: own channel rises twice
        {{250, 0, 0}, 10, 0, 0, {255, 0, 0}},           // rise stops at 255
        {{255, 255, 255}, 0, 48, 0, {207, 255, 207}},   // light: the others darken
        {{200, 200, 200}, 0, 0, 250, {0, 0, 200}},      // fall stops at 0
        {{160, 160, 160}, 0, 0, 10, {150, 150, 160}},   // sum 480 counts as light
        {{160, 160, 159}, 0, 0, 10, {160, 160, 179}},   // sum 479 as dark
    };
    for (const shift_case& c : cases) {
        unsigned char rgb[3] = {static_cast<unsigned char>(c.rgb[0]), static_cast<unsigned char>(c.rgb[1]),
                                static_cast<unsigned char>(c.rgb[2])};
        colour_shift(rgb, c.dr, c.dg, c.db);
        EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>(c.expected, c.expected + 3))
            << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
    }
}

// One row of pixel values with their colours in the picture, worked out by
// hand: the grey is toned down, then flag 1 (checkered), flag 8 and the
// 2/4 pair shift it.
const std::vector<unsigned char> mark_row = {240, 244, 6, 2, 1, 1, 8, 128, 159, 255, 250, 164};
const std::vector<std::vector<int>> mark_colours = {
    {251, 251, 251},  // bright, no flags
    {203, 251, 203},  // bright with flag 4: green by darkening red and blue
    {0, 0, 64},       // dark with flags 2 and 4: blue-tinted
    {64, 0, 0},       // dark with flag 2: red
    {0, 0, 16},       // flag 1 where x + y is even
    {0, 0, 32},       // flag 1 where it is odd
    {0, 0, 32},       // flag 8
    {64, 64, 64},     // mid grey, no flags
    {72, 72, 184},    // every flag on a dark pixel
    {191, 191, 255},  // every flag on white
    {239, 207, 223},  // flags 8 and 2
    {163, 211, 163},  // flag 4 on light grey
};

std::string expected_picture(int width, int height) {
    std::string s = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (const auto& rgb : mark_colours)
        for (int c : rgb) s += static_cast<char>(c);
    return s;
}

TEST(WriterColour, MarksBecomeColours) {
    scratch_dir dir;
    std::vector<unsigned char> bytes = mark_row;
    pix p = image_over(bytes, static_cast<int>(bytes.size()), 1);
    EXPECT_EQ(write_colour_ppm((dir / "marks.ppm").c_str(), &p), 0);
    EXPECT_EQ(read_bytes(dir / "marks.ppm"), expected_picture(p.width, 1));
}

TEST(WriterColour, NameWithAPipeWritesNothing) {
    scratch_dir dir;
    working_dir cwd(dir.path);
    std::vector<unsigned char> bytes = {0};
    pix p = image_over(bytes, 1, 1);
    EXPECT_EQ(write_colour_ppm("x|touch MARKER", &p), -1);
    EXPECT_EQ(write_colour_ppm("a.ppm|b", &p), -1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// What pngtopnm makes of a PNG file, as PPM bytes.
std::string png_as_ppm(const std::string& path) {
    const std::string command = "pngtopnm " + shell_quote(path);
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    for (int c; (c = std::getc(pipe)) != EOF;) out += static_cast<char>(c);
    pclose(pipe);
    return out;
}

TEST(WriterColour, PngThroughTheConverterWithAnyName) {
    if (!have_program("pnmtopng") || !have_program("pngtopnm")) GTEST_SKIP() << "netpbm is not installed";
    scratch_dir dir;
    working_dir cwd(dir.path);
    std::vector<unsigned char> bytes = mark_row;
    pix p = image_over(bytes, static_cast<int>(bytes.size()), 1);

    EXPECT_EQ(write_colour_ppm("out01", &p), 0);
    EXPECT_EQ(png_as_ppm("out01.png"), expected_picture(p.width, 1));

    const std::string hostile = "a b'c\"d $(touch MARKER1) `touch MARKER2`; touch MARKER3";
    EXPECT_EQ(write_colour_ppm(hostile.c_str(), &p), 0);
    EXPECT_EQ(png_as_ppm(hostile + ".png"), expected_picture(p.width, 1));

    // Only the first 111 bytes of the name are used.
    const std::string long_name(150, 'n');
    EXPECT_EQ(write_colour_ppm(long_name.c_str(), &p), 0);
    EXPECT_TRUE(std::filesystem::exists(long_name.substr(0, 111) + ".png"));

    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) files.push_back(e.path().filename());
    EXPECT_EQ(files.size(), 3u);
    for (const std::string& f : files) EXPECT_EQ(f.rfind("MARKER", 0), std::string::npos) << f;
}

// Runs the scope with PATH holding only the named programs.
struct restricted_path {
    scratch_dir bin;
    std::string saved;
    explicit restricted_path(const std::vector<std::string>& programs) {
        const char* old = std::getenv("PATH");
        saved = old ? old : "";
        for (const std::string& program : programs) {
            FILE* which = popen(("command -v " + program).c_str(), "r");
            char found[4096] = {};
            if (std::fgets(found, sizeof found, which) != nullptr) {
                std::string target = found;
                target.erase(target.find_last_not_of('\n') + 1);
                std::filesystem::create_symlink(target, bin.path / program);
            }
            pclose(which);
        }
        setenv("PATH", bin.path.c_str(), 1);
    }
    ~restricted_path() { setenv("PATH", saved.c_str(), 1); }
};

TEST(WriterColour, FallsBackToGzipWhenPnmtopngIsMissing) {
    if (!have_program("gzip")) GTEST_SKIP() << "gzip is not installed";
    scratch_dir dir;
    working_dir cwd(dir.path);
    std::vector<unsigned char> bytes = mark_row;
    pix p = image_over(bytes, static_cast<int>(bytes.size()), 1);
    std::string messages;
    {
        restricted_path only_gzip({"gzip"});
        testing::internal::CaptureStderr();
        EXPECT_EQ(write_colour_ppm("out10", &p), 0);
        messages = testing::internal::GetCapturedStderr();
    }
    // The shell says what it missed; the writer says which form it gave up.
    EXPECT_NE(without_places(messages).find("\nERROR pnm L#: popen pnmtopng\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("out10.png"));
    ASSERT_EQ(std::system("gzip -dc out10.ppm.gz > unpacked.ppm"), 0);
    EXPECT_EQ(read_bytes("unpacked.ppm"), expected_picture(p.width, 1));
}

TEST(WriterColour, FallsBackToAPlainFileWithoutAnyConverter) {
    scratch_dir dir;
    working_dir cwd(dir.path);
    std::vector<unsigned char> bytes = mark_row;
    pix p = image_over(bytes, static_cast<int>(bytes.size()), 1);
    const std::string long_name(150, 'm');
    // Larger than a pipe holds: the writes meet the converter's absence
    // (EPIPE), which must not end the process.
    std::vector<unsigned char> big_bytes(400 * 300, 200);
    pix big = image_over(big_bytes, 400, 300);
    std::string messages;
    {
        restricted_path nothing({});
        testing::internal::CaptureStderr();
        EXPECT_EQ(write_colour_ppm("out20", &p), 0);
        EXPECT_EQ(write_colour_ppm(long_name.c_str(), &p), 0);
        EXPECT_EQ(write_colour_ppm("big", &big), 0);
        messages = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(read_bytes("big.ppm").size(), std::string("P6\n400 300\n255\n").size() + 3u * 400 * 300);
    const std::string text = without_places(messages);
    EXPECT_NE(text.find("\nERROR pnm L#: popen pnmtopng\n"), std::string::npos);
    EXPECT_NE(text.find("\nERROR pnm L#: popen gzip -c\n"), std::string::npos);
    EXPECT_EQ(read_bytes("out20.ppm"), expected_picture(p.width, 1));
    EXPECT_EQ(read_bytes(long_name.substr(0, 113) + ".ppm"), expected_picture(p.width, 1));
    // No empty leftovers of the forms that failed.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().extension(), ".ppm") << e.path();
}

TEST(WriterColour, UnwritablePlainFileIsFatal) {
    std::vector<unsigned char> bytes = {0};
    pix p = image_over(bytes, 1, 1);
    testing::internal::CaptureStderr();
    EXPECT_THROW(write_colour_ppm("/nonexistent/dir/x.ppm", &p), fatal_error);
    EXPECT_EQ(without_places(testing::internal::GetCapturedStderr()), "\nERROR pnm L#: open\n");
}

}  // namespace
