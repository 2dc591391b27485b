// The converter table and the shell quoting of file names.
#include "image/converter.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "image_io_fixtures.h"

using namespace image_io_test;

namespace {

// A match needs the first occurrence of an extension to be the end of the name. In "a.jpg.jpg" the
// first .jpg is at index 1 with more text after it, so nothing matches; "a.tiff.tif" fails because
// .tif already occurs inside .tiff. "a.tif.tiff" passes, since .tiff occurs once, at the end.
TEST(ConverterTable, ExtensionMustEndTheNameAtItsFirstOccurrenceInAnyLetterCase) {
    struct lookup_case {
        const char* name;
        const char* command;  // nullptr: read as a plain file
    };
    const lookup_case cases[] = {
        {"scan.pnm.gz", "gzip -cd"},
        {"scan.pbm.gz", "gzip -cd"},
        {"scan.pgm.gz", "gzip -cd"},
        {"scan.ppm.gz", "gzip -cd"},
        {"scan.pnm.bz2", "bzip2 -cd"},
        {"scan.ppm.bz2", "bzip2 -cd"},
        {"scan.jpg", "djpeg -gray -pnm"},
        {"scan.jpeg", "djpeg -gray -pnm"},
        {"anim.gif", "giftopnm -image=all"},
        {"scan.bmp", "bmptoppm"},
        {"scan.tiff", "tifftopnm"},
        {"scan.tif", "tifftopnm"},
        {"scan.png", "pngtopnm"},
        {"page.ps", "pstopnm -stdout -portrait -pgm"},
        {"page.eps", "pstopnm -stdout -portrait -pgm"},
        {"drawing.fig", "fig2dev -L ppm -m 3"},
        {"letter.pdf", "pdftoppm -gray -r 300"},
        {"photo.jpg.png", "pngtopnm"},
        {"dir.png/scan.jpg", "djpeg -gray -pnm"},
        {"x.jpgy", nullptr},
        {"a.jpg.jpg", nullptr},
        {"scan.pnm", nullptr},
        {"scan.gz", nullptr},
        // Letter case does not matter, and the other rules hold as they are.
        {"SCAN.TIF", "tifftopnm"},
        {"scan.Tiff", "tifftopnm"},
        {"PHOTO.JPG", "djpeg -gray -pnm"},
        {"Scan.Png", "pngtopnm"},
        {"PAGE.PBM.GZ", "gzip -cd"},
        {"Letter.PDF", "pdftoppm -gray -r 300"},
        {"x.JPGY", nullptr},
        {"a.JPG.jpg", nullptr},
        {"a.jpg.JPG", nullptr},
        {"scan.tif.txt", nullptr},
        {"a.tiff.tif", nullptr},
        {"scan.TIFF.tif", nullptr},
        {"a.tif.tiff", "tifftopnm"},
        {"scan.pdf.pnm", nullptr},
        {".png", "pngtopnm"},
        {"", nullptr},
        {"-", nullptr},
    };
    for (const lookup_case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* found = find_converter(c.name);
        // EXPECT_STREQ compares the text, so find_converter need not return the same pointer as
        // the literal in the table.
        if (c.command == nullptr)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_STREQ(found, c.command);
    }
}

// Only a PDF's converter renders at a resolution of its own; the other
// formats keep the file's, which tarn does not learn.
TEST(ConverterTable, ResolutionOnlyWhereTheConverterRenders) {
    const struct {
        const char* name;
        // 300 is also the -r value in the pdftoppm command expected above, so the two must change
        // together. 0 stands for no known resolution.
        int dpi;
    } cases[] = {{"scan.pdf", 300}, {"SCAN.PDF", 300}, {"scan.pdf.pnm", 0}, {"scan.tif", 0},
                 {"scan.pbm", 0},    {"-", 0},          {nullptr, 0}};
    for (const auto& c : cases) EXPECT_EQ(converter_resolution(c.name), c.dpi) << (c.name ? c.name : "null");
}

// What the shell makes of "printf %s <quoted name>".
std::string shell_echo(const std::string& name) {
    // Only the name goes through shell_quote. The %s format adds no newline and leaves backslashes
    // in the name alone, so these cannot blur the comparison.
    const std::string command = "printf '%s' " + shell_quote(name);
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    // An int, so that EOF stays distinct from the byte 0xff.
    for (int c; (c = std::getc(pipe)) != EOF;) out += static_cast<char>(c);
    pclose(pipe);
    return out;
}

TEST(ConverterQuoting, EveryCharacterOfTheNameReachesTheCommandAsItIs) {
    scratch_dir dir;
    // Declared after dir, so it is destroyed first: the old directory is current again before the
    // scratch one is removed. Until then a file created by a badly quoted name lands in the
    // scratch directory.
    working_dir cwd(dir.path);
    const std::string names[] = {
        "plain.png",
        "with space.png",
        "it's.png",
        "'",
        "''",
        "say \"cheese\".png",
        "$(touch MARKER1).png",
        "`touch MARKER2`.png",
        "a; touch MARKER3 #.png",
        "a && touch MARKER4 || touch MARKER4.png",
        "$HOME ${PATH} $$ $1 $?",
        "back\\slash\\'\\",
        "glob * ? [a-z] ~ ~root",
        "line\nbreak\ttab",
        "> out < in | tee 2>&1",
        "!history !! {a,b}",
        "\xc3\xa9t\xc3\xa9\x01\x7f.png",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(shell_echo(name), name);
    }
    // An unquoted "> out" would leave a file here, as would a touch that ran.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        ADD_FAILURE() << "the shell created " << e.path();
}

TEST(ConverterQuoting, CommandLineKeepsNamesFromLookingLikeOptions) {
    EXPECT_EQ(converter_command_line("gzip -cd", "scan.pnm.gz"), "gzip -cd 'scan.pnm.gz'");
    // A single quote cannot stand inside single quotes, so the quoted text is closed, an escaped
    // quote added and a new quoted part opened.
    EXPECT_EQ(converter_command_line("pngtopnm", "it's.png"), "pngtopnm 'it'\\''s.png'");
    // Only a dash at the very start calls for the ./ prefix; in /abs/-h.png it comes later and the
    // name stays as it is.
    EXPECT_EQ(converter_command_line("pngtopnm", "-h.png"), "pngtopnm './-h.png'");
    EXPECT_EQ(converter_command_line("pngtopnm", "/abs/-h.png"), "pngtopnm '/abs/-h.png'");
    EXPECT_EQ(converter_command_line(find_converter("-r 72 $(id).PDF"), "-r 72 $(id).PDF"),
              "pdftoppm -gray -r 300 './-r 72 $(id).PDF'");
}

}  // namespace
