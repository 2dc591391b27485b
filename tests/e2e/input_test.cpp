// The inputs a user hands to tarn, run through the built program: the exit
// status of a run that reads no image, and pages that arrive as TIFF, JPEG
// or PDF files through the outside converters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

using namespace std::string_literals;

namespace {

std::string source_file(const std::string& name) { return std::string(TARN_SOURCE_DIR) + "/" + name; }

bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

bool in_block(int x, int y) { return x >= 2 && x < 8 && y >= 2 && y < 6; }

// A 16 x 8 raw PBM with a 6 x 4 black block: one box, one line of text.
std::string block_pbm() {
    std::string s = "P4\n16 8\n";
    for (int y = 0; y < 8; y++) {
        s += static_cast<char>(in_block(2, y) ? 0x3f : 0);
        s += '\0';
    }
    return s;
}

// The same page as text (P1), one row per line and a line end at the end.
std::string block_text_pbm() {
    std::string s = "P1\n16 8\n";
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 16; x++) s += in_block(x, y) ? '1' : '0';
        s += '\n';
    }
    return s;
}

const std::string bad_magic = "bad magic bytes";
const std::string early_end = "unexpected EOF\n";

TEST(InputExitStatus, NoImageAtAllFailsAndPagesSucceed) {
    // The page's text, whatever its one box is recognised as; each case
    // must print it once per page it holds.
    const std::string page = block_pbm();
    const run_result alone = run_tarn({"-"}, page);
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_EQ(alone.out.size(), 2u) << alone.out;
    const std::string one = alone.out, two = one + one;

    temp_dir dir;
    const std::string text_file = dir.file("passwd"), empty_file = dir.file("empty.pbm");
    write_file(text_file, "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n");
    write_file(empty_file, "");
    const struct {
        const char* name;
        std::string file;   // the input file, empty for standard input
        std::string input;  // standard input
        int status;
        std::string out;
        std::string message;  // part of standard error (the read error)
    } cases[] = {
        {"a text file", text_file, "", 1, "", bad_magic},
        {"an empty file", empty_file, "", 1, "", early_end},
        {"empty standard input", "", "", 1, "", early_end},
        {"a line end on standard input", "", "\n", 1, "", early_end},
        {"only the P", "", "P", 1, "", early_end},
        {"an unknown type", "", "P7\n1 1\n255\n\x00"s, 1, "", bad_magic},
        {"a page", "", page, 0, one, ""},
        {"a page followed by garbage", "", page + "\ngarbage\n", 0, one, ""},
        // The bad magic of the second image is reported, but the first
        // page's text was delivered.
        {"a page followed by an unknown type", "", page + "P7\n", 0, one, bad_magic},
        {"two pages", "", page + page, 0, two, ""},
        {"two text pages and a blank line", "", block_text_pbm() + "\n" + block_text_pbm(), 0, two, ""},
        {"an all-white page", "", white_pbm(16, 8), 0, "", "# no boxes found - stopped\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = run_tarn({c.file.empty() ? "-" : c.file}, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.message != bad_magic) {
            EXPECT_EQ(r.err.find(bad_magic), std::string::npos) << r.err;
        }
        if (c.message != early_end) {
            EXPECT_EQ(r.err.find(early_end), std::string::npos) << r.err;
        }
    }
}

TEST(InputExitStatus, HelpAndBannerStillSucceed) {
    EXPECT_EQ(run_tarn({}).status, 0);
    EXPECT_EQ(run_tarn({"-h"}).status, 0);
    EXPECT_EQ(run_tarn({"--help"}).status, 0);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Every character other than a blank as "_": the layout of a text, which a
// page must keep whatever its characters are recognised as.
std::string skeleton(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c != ' ' && c != '\n') c = '_';
    return out;
}

size_t words_in(const std::string& line) {
    std::istringstream in(line);
    size_t n = 0;
    for (std::string w; in >> w;) n++;
    return n;
}

// Writes the two-line page of the test data through a netpbm or libjpeg
// command (reading the PBM on standard input) into dir/name.
bool convert_page(const std::string& command, const temp_dir& dir, const std::string& name) {
    const std::string line = command + " < '" + source_file("tests/data/two-lines.pbm") + "' > '" + dir.file(name) +
                             "' 2> /dev/null";
    return std::system(line.c_str()) == 0;
}

TEST(InputConverters, TiffAndUpperCaseEndingsGoThroughTheirConverters) {
    if (!have_program("pnmtotiff") || !have_program("tifftopnm"))
        GTEST_SKIP() << "netpbm (pnmtotiff, tifftopnm) is not installed";
    temp_dir dir;
    const run_result pbm = run_tarn({source_file("tests/data/two-lines.pbm")});
    ASSERT_EQ(pbm.status, 0) << pbm.err;
    ASSERT_EQ(lines_of(pbm.out).size(), 2u) << pbm.out;
    // TIFF is lossless: the page reads exactly as the PBM it was made from.
    for (const std::string name : {"scan.tif", "SCAN.TIF", "Scan.Tiff"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(convert_page("pnmtotiff", dir, name));
        const run_result r = run_tarn({dir.file(name)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, pbm.out);
    }
}

TEST(InputConverters, UpperCaseJpegGoesThroughDjpeg) {
    if (!have_program("pnmtojpeg") || !have_program("djpeg"))
        GTEST_SKIP() << "netpbm (pnmtojpeg) or libjpeg-turbo-progs (djpeg) is not installed";
    temp_dir dir;
    ASSERT_TRUE(convert_page("pnmtojpeg --quality=90", dir, "PHOTO.JPG"));
    const run_result r = run_tarn({dir.file("PHOTO.JPG")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Lossy, so the words of each line are what must survive.
    const auto truth = lines_of(read_file(source_file("tests/data/two-lines.txt")));
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), truth.size()) << r.out;
    for (size_t i = 0; i < truth.size(); i++) EXPECT_EQ(words_in(lines[i]), words_in(truth[i])) << lines[i];
}

// The two-page PDF of the test data: its pages' text, one after the other.
TEST(InputConverters, EveryPageOfAPdfInOrder) {
    if (!have_program("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    const std::string truth = read_file(source_file("tests/data/two-pages.txt"));
    ASSERT_EQ(lines_of(truth).size(), 5u);
    temp_dir dir;
    const std::string pdf = read_file(source_file("tests/data/two-pages.pdf"));
    // Names that would run commands or pass options if they reached the
    // shell or pdftoppm as they stand; -i takes a name beginning with "-".
    const std::vector<std::string> names = {
        "letter.pdf",
        "LETTER.PDF",
        "$(touch MARKER1) `touch MARKER2`.pdf",
        "it's \"quoted\"; touch MARKER3 #.pdf",
        "-r 72 -f 2 x.pdf",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(write_file(dir.file(name), pdf));
        const run_result r = run_tarn({"-i", name}, "", dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(skeleton(r.out), skeleton(truth));
    }
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string().rfind("MARKER", 0), 0u) << "the shell ran " << e.path();
}

TEST(InputConverters, UnreadablePdfIsAReadError) {
    if (!have_program("pdftoppm")) GTEST_SKIP() << "poppler-utils (pdftoppm) is not installed";
    temp_dir dir;
    write_file(dir.file("broken.pdf"), "%PDF-1.4\nthis is no PDF at all\n");
    const run_result r = run_tarn({dir.file("broken.pdf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(early_end), std::string::npos) << r.err;
}

}  // namespace
