// The tarn program as a user runs it: banner and usage, diagnostics of the
// command line, redirection of the streams, the verbose run header, several
// images in one stream, the choice of the PCX reader and fatal reader errors.
//
// A blank page has no components, so the recognition driver may add its
// notice "# no boxes found - stopped" once per image; expectations here are
// about what the command line and the entry write, so that notice is taken
// out (and counted) before comparing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

namespace {

const std::string banner =
    " Optical Character Recognition --- tarn 0.47 20090329\n"
    " Reads a scanned page (PNM, PCX or other formats through converters)\n"
    " and writes the recognised text on standard output.\n";

const std::string usage =
    " using: tarn [options] pnm_file_name  # use - for stdin\n"
    " options (see tarn manual pages for more details):\n"
    " -h, --help\n"
    " -i name   - input image file (pnm,pgm,pbm,ppm,pcx,...)\n"
    " -o name   - output file  (redirection of stdout)\n"
    " -e name   - logging file (redirection of stderr)\n"
    " -x name   - progress output to fifo (see manual)\n"
    " -p name   - database path including final slash (default is ./db/)\n"
    " -f fmt    - output format (ISO8859_1 TeX HTML XML UTF8 ASCII)\n"
    " -l num    - threshold grey level 0<160<=255 (0 = autodetect)\n"
    " -d num    - dust_size (remove small clusters, -1 = autodetect)\n"
    " -s num    - spacewidth/dots (0 = autodetect)\n"
    " -v num    - verbose (see manual page)\n"
    " -c string - list of chars (debugging, see manual)\n"
    " -C string - char filter (ex. hexdigits: 0-9A-Fx, only ASCII)\n"
    " -m num    - operation modes (bitpattern, see manual)\n"
    " -a num    - value of certainty (in percent, 0..100, default=95)\n"
    " -u string - output this string for every unrecognized character\n"
    " examples:\n"
    "\ttarn -m 4 text1.pbm                   # do layout analyzis\n"
    "\ttarn -m 130 -p ./database/ text1.pbm  # extend database\n"
    "\tdjpeg -pnm -gray text.jpg | tarn -    # use jpeg-file via pipe\n"
    "\n";

const std::string unknown_option = "# unknown option use -h for help\n";
const std::string no_boxes = "# no boxes found - stopped\n";

// Removes the driver's blank-page notice; counts how often it appeared.
std::string without_notice(std::string s, int* count = nullptr) {
    int n = 0;
    for (size_t at; (at = s.find(no_boxes)) != std::string::npos; n++) s.erase(at, no_boxes.size());
    if (count) *count = n;
    return s;
}

// The text as a regular expression that matches only itself.
std::string literal(const std::string& s) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(s, special, R"(\$&)");
}

int count_of(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) n++;
    return n;
}

// At most one notice per image, none elsewhere.
void expect_notices(const std::string& s, int images) {
    int n = 0;
    without_notice(s, &n);
    EXPECT_TRUE(n == 0 || n == images) << n << " notices for " << images << " image(s)";
}

struct text_case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
};

void run_blank_page_cases(const std::vector<text_case>& cases) {
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = run_tarn(c.args, white_pbm(16, 8));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(without_notice(r.out), c.out);
        EXPECT_EQ(without_notice(r.err), c.err);
        expect_notices(r.out + r.err, 1);
    }
}

TEST(CliHelp, BannerAndUsageOnStandardError) {
    const text_case cases[] = {
        {"no arguments", {}, "", banner + " use option -h for help\n"},
        {"-h", {"-h"}, "", banner + usage},
        {"--help", {"--help"}, "", banner + usage},
        {"-h after other options", {"-v", "1", "-f", "XML", "-h"}, "", banner + usage},
        {"--help before a file", {"--help", "missing.pbm"}, "", banner + usage},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Standard input holds a page: none of these may read it.
        const run_result r = run_tarn(c.args, white_pbm(8, 8));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CliDiagnostics, CommandLineWarningsAndParsingGoesOn) {
    run_blank_page_cases({
        {"unknown option", {"-q", "-"}, "", unknown_option},
        {"unknown option, then a known one", {"-q", "-l", "140"}, "", unknown_option},
        {"lower-case format", {"-f", "html", "-"}, "", "Warning: unknown format (-f html)\n"},
        {"format as last argument", {"-f"}, "", "Warning: unknown format (-f )\n"},
        {"diagnostics on standard output", {"-e", "-", "-q", "-f", "Xml"}, unknown_option + "Warning: unknown format (-f Xml)\n", ""},
        {"progress file cannot be opened", {"-x", "/nonexistent-dir/progress", "-f", "tex"}, "",
         "could not open /nonexistent-dir/progress for progress output\nWarning: unknown format (-f tex)\n"},
    });
}

TEST(CliDiagnostics, UnknownOptionDoesNotConsumeItsNeighbour) {
    temp_dir dir;
    const std::string missing = dir.file("missing.pbm");
    // The name after an unknown option is the input: reading it fails.
    run_result r = run_tarn({"-q", missing}, white_pbm(8, 8));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::regex_match(r.err, std::regex(literal(unknown_option) + "\nERROR pnm L[0-9]+: opening file " + literal(missing) + "\n")))
        << r.err;
    // After a known option the same name is its value, and standard input is read.
    r = run_tarn({"-l", missing}, white_pbm(8, 8));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_notice(r.err), "");
}

TEST(CliRedirect, OutputAndLogFiles) {
    temp_dir dir;
    const std::string out = dir.file("out.txt"), log = dir.file("log.txt");
    write_file(out, "old text that must go\n");

    // -o first: -e - then follows standard output into the file.
    run_result r = run_tarn({"-o", out, "-e", "-", "-f", "html"}, white_pbm(8, 8));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(without_notice(read_file(out)), "Warning: unknown format (-f html)\n");

    r = run_tarn({"-e", log, "-q", "-o", "-"}, white_pbm(8, 8));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_notice(r.out), "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(without_notice(read_file(log)), unknown_option);
}

TEST(CliRedirect, FailedRedirectionIsReportedAndTheStreamStays) {
    run_blank_page_cases({
        // What follows -e - shows that standard output still works.
        {"stdout", {"-o", "/nonexistent-dir/out", "-e", "-", "-q"}, unknown_option, "stdout redirection to /nonexistent-dir/out failed\n"},
        {"stderr", {"-e", "/nonexistent-dir/log", "-q"}, "", "stderr redirection to /nonexistent-dir/log failed\n" + unknown_option},
    });
}

// Splits after each line end; a last part without one is kept.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < s.size();) {
        size_t end = s.find('\n', start);
        end = end == std::string::npos ? s.size() : end + 1;
        lines.push_back(s.substr(start, end - start));
        start = end;
    }
    return lines;
}

const std::regex build_line("# compiled: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}( GNUC-[0-9]+\\.[0-9]+)?( version .*)?\n");
const std::regex elapsed_line("Elapsed time: [0-9]+:[0-5][0-9]:[0-9]{1,3}\\.[0-9]{3}\\.\n");

TEST(CliVerbose, RunHeaderAndElapsedTime) {
    temp_dir dir;
    const std::string page = dir.file("page.pbm");
    write_file(page, white_pbm(16, 8));
    const struct {
        std::vector<std::string> args;
        std::string options;
    } cases[] = {
        {{"-v", "1", page}, "# options are: -l 0 -s 0 -v 1 -c _ -m 0 -d -1 -n 0 -a 95 -C \"\"\n"},
        {{"-l", "140", "-s", "9", "-v", "1", "-c", "ab", "-m", "4", "-d", "3", "-n", "1", "-a", "80", "-C",
          "0-9", "-v", "16", page},
         "# options are: -l 140 -s 9 -v 17 -c ab -m 4 -d 3 -n 1 -a 80 -C \"0-9\"\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run_tarn(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_GE(lines.size(), 8u) << r.err;
        EXPECT_EQ(lines[0] + lines[1] + lines[2], banner);
        EXPECT_TRUE(std::regex_match(lines[3], build_line)) << lines[3];
        EXPECT_EQ(lines[4], c.options);
        EXPECT_EQ(lines[5], "# file: " + page + "\n");
        EXPECT_EQ(lines[6], "# using unicode\n");
        EXPECT_TRUE(std::regex_match(lines.back(), elapsed_line)) << lines.back();
    }
}

TEST(CliVerbose, NoImageEndsTheRunBeforeRecognition) {
    // Bad magic bytes: the reader gives up and nothing further happens.
    const run_result r = run_tarn({"-v", "1"}, "P7\n1 1\n255\n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bad magic bytes"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Elapsed time"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(no_boxes), std::string::npos) << r.err;
}

TEST(CliStream, EveryImageOfTheStreamIsProcessed) {
    const std::string two = white_pbm(16, 8) + white_pbm(8, 4);
    // The options are parsed again for the second image.
    run_result r = run_tarn({"-f", "html", "-q"}, two);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_notice(r.out), "");
    EXPECT_EQ(without_notice(r.err), "Warning: unknown format (-f html)\n" + unknown_option +
                                         "Warning: unknown format (-f html)\n" + unknown_option);
    expect_notices(r.err, 2);

    r = run_tarn({"-v", "1", "-"}, two + white_pbm(8, 8));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count_of(r.err, banner), 3);
    EXPECT_EQ(count_of(r.err, "# file: -\n"), 3);
    EXPECT_EQ(count_of(r.err, "Elapsed time: "), 3);
}

TEST(CliStream, LaterImagesDoNotTruncateTheRedirections) {
    temp_dir dir;
    const std::string out = dir.file("out.txt"), log = dir.file("log.txt"), progress = dir.file("progress");
    const std::string two = white_pbm(16, 8) + white_pbm(8, 4);

    run_result r = run_tarn({"-o", out, "-e", "-", "-f", "html", "-x", progress}, two);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(without_notice(read_file(out)), "Warning: unknown format (-f html)\nWarning: unknown format (-f html)\n");
    EXPECT_TRUE(std::filesystem::exists(progress));

    r = run_tarn({"-e", log, "-v", "1"}, two);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string logged = read_file(log);
    EXPECT_EQ(count_of(logged, banner), 2) << logged;
    EXPECT_EQ(count_of(logged, "Elapsed time: "), 2) << logged;
}

// A one-plane 1-bit run-length PCX of 8 x 2 white pixels.
std::string white_pcx() {
    std::string h(128, '\0');
    h[0] = 10;  // ZSoft
    h[1] = 5;   // version
    h[2] = 1;   // run-length coded
    h[3] = 1;   // bits per pixel and plane
    h[8] = 7;   // xmax
    h[10] = 1;  // ymax
    h[65] = 1;  // planes
    h[66] = 1;  // bytes per line and plane
    h[68] = 1;  // palette type
    return h + "\xc1\xff\xc1\xff";
}

TEST(CliInput, NamesContainingPcxGoToThePcxReader) {
    temp_dir dir;
    // A valid PBM, but the name routes it to the PCX reader, which rejects it.
    const std::string pbm = dir.file("scan.pcx.pnm");
    write_file(pbm, white_pbm(16, 8));
    run_result r = run_tarn({pbm});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::regex_search(r.err, std::regex("^ERROR pcx L[0-9]+: "))) << r.err;

    // A real PCX file is read as a page; the same bytes under a PNM name are not.
    const std::string pcx = dir.file("page.pcx"), pnm = dir.file("page.pnm");
    write_file(pcx, white_pcx());
    write_file(pnm, white_pcx());
    // White is 240 in a 1-bit PCX: a fixed threshold keeps the page blank.
    r = run_tarn({"-l", "200", pcx});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(without_notice(r.out + r.err), "");
    r = run_tarn({pnm});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("bad magic bytes"), std::string::npos) << r.err;
}

TEST(CliInput, MissingFileIsFatal) {
    temp_dir dir;
    const std::string missing = dir.file("no such page.pbm");
    for (const std::vector<std::string>& args : {std::vector<std::string>{missing}, {"-i", missing, "-f", "XML"}}) {
        const run_result r = run_tarn(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(std::regex_match(r.err, std::regex("\nERROR pnm L[0-9]+: opening file " + literal(missing) + "\n"))) << r.err;
    }
}

}  // namespace
