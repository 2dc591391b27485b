// The tarn program as a user runs it: banner and usage, diagnostics of the
// command line, redirection of the streams, the verbose run header, several
// images in one stream, the choice of the PCX reader, fatal reader errors
// and the exact output of the sample page.
//
// What the recognition passes write for a page is mostly not this file's
// concern, so most expectations are built from a baseline: the same page
// run with only the options that change the recognition.  The run under
// test must then give exactly the command line's own messages followed by
// the baseline's bytes, on both streams.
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
    " --version - print name and version\n"
    " -i name   - input image file (pnm,pgm,pbm,ppm,pcx,...)\n"
    " -o name   - output file  (redirection of stdout)\n"
    " -e name   - logging file (redirection of stderr)\n"
    " -x name   - progress output to fifo (see manual)\n"
    " -p name   - database path including final slash (default is ./db/)\n"
    " -f fmt    - output format (ISO8859_1 TeX HTML XML UTF8 ASCII hocr tsv alto)\n"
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

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A 16 x 8 raw PBM with a 6 x 4 black block, and a 8 x 4 blank one.
std::string page_pbm() {
    std::string s = "P4\n16 8\n";
    for (int y = 0; y < 8; y++) {
        const bool ink = y >= 2 && y < 6;
        s += static_cast<char>(ink ? 0x3f : 0);  // columns 2..7
        s += '\0';
    }
    return s;
}
const std::string blank_pbm = white_pbm(8, 4);

struct text_case {
    const char* name;
    std::vector<std::string> args;      // the options under test
    std::vector<std::string> baseline;  // what of them changes the recognition ("-" is added)
    std::string out;                    // expected before the baseline's output
    std::string err;                    // expected before the baseline's diagnostics
};

// Runs each case and its baseline on the same page from standard input.
void run_cases(const std::vector<text_case>& cases, const std::string& page) {
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result base = run_tarn(with(c.baseline, {"-"}), page);
        ASSERT_EQ(base.status, 0) << base.err;
        const run_result r = run_tarn(c.args, page);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out + base.out);
        EXPECT_EQ(r.err, c.err + base.err);
    }
}

TEST(CliHelp, BannerAndUsageOnStandardError) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"no arguments", {}, banner + " use option -h for help\n"},
        {"-h", {"-h"}, banner + usage},
        {"--help", {"--help"}, banner + usage},
        {"-h after other options", {"-v", "1", "-f", "XML", "-h"}, banner + usage},
        {"--help before a file", {"--help", "missing.pbm"}, banner + usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Standard input holds a page: none of these may read it.
        const run_result r = run_tarn(c.args, page_pbm());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CliDiagnostics, CommandLineWarningsAndParsingGoesOn) {
    const std::string html = "Warning: unknown format (-f html)\n";
    run_cases(
        {
            {"unknown option", {"-q", "-"}, {}, "", unknown_option},
            {"unknown option, then a known one", {"-q", "-l", "140"}, {"-l", "140"}, "", unknown_option},
            {"lower-case format", {"-f", "html", "-"}, {}, "", html},
            {"format as last argument", {"-f", "XML", "-f"}, {"-f", "XML"}, "", "Warning: unknown format (-f )\n"},
            {"diagnostics on standard output", {"-e", "-", "-q", "-f", "html"}, {"-e", "-"}, unknown_option + html, ""},
            {"progress file cannot be opened", {"-x", "/nonexistent-dir/progress", "-f", "html"}, {}, "",
             "could not open /nonexistent-dir/progress for progress output\n" + html},
        },
        page_pbm());
}

TEST(CliDiagnostics, UnknownOptionDoesNotConsumeItsNeighbour) {
    temp_dir dir;
    const std::string missing = dir.file("missing.pbm");
    // The name after an unknown option is the input: reading it fails.
    const run_result r = run_tarn({"-q", missing}, page_pbm());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::regex_match(
        r.err, std::regex(literal(unknown_option) + "\nERROR pnm L[0-9]+: opening file " + literal(missing) + "\n")))
        << r.err;
    // After a known option the same name is its value (0 as a threshold),
    // and standard input is read.
    run_cases({{"name as a value", {"-l", missing}, {}, "", ""}}, page_pbm());
}

TEST(CliRedirect, OutputAndLogFiles) {
    temp_dir dir;
    const std::string out = dir.file("out.txt"), log = dir.file("log.txt");
    write_file(out, "old text that must go\n");
    const run_result merged = run_tarn({"-e", "-"}, page_pbm());
    const run_result plain = run_tarn({"-"}, page_pbm());

    // -o first: -e - then follows standard output into the file.
    run_result r = run_tarn({"-o", out, "-e", "-", "-f", "html"}, page_pbm());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(read_file(out), "Warning: unknown format (-f html)\n" + merged.out);

    r = run_tarn({"-e", log, "-q", "-o", "-"}, page_pbm());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(log), unknown_option + plain.err);
}

TEST(CliRedirect, FailedRedirectionIsReportedAndTheStreamStays) {
    run_cases(
        {
            // What -e - sends on shows that standard output still works.
            {"stdout", {"-o", "/nonexistent-dir/out", "-e", "-", "-q"}, {"-e", "-"}, unknown_option,
             "stdout redirection to /nonexistent-dir/out failed\n"},
            {"stderr", {"-e", "/nonexistent-dir/log", "-q"}, {}, "",
             "stderr redirection to /nonexistent-dir/log failed\n" + unknown_option},
        },
        page_pbm());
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
    write_file(page, page_pbm());
    const struct {
        std::vector<std::string> args;
        std::string options;
    } cases[] = {
        {{"-v", "1", page}, "# options are: -l 0 -s 0 -v 1 -c _ -m 0 -d -1 -n 0 -a 95 -C \"\"\n"},
        {{"-l", "140", "-s", "9", "-v", "1", "-c", "ab", "-m", "4", "-d", "3", "-n", "1", "-a", "80", "-C", "0-9",
          "-v", "16", page},
         "# options are: -l 140 -s 9 -v 17 -c ab -m 4 -d 3 -n 1 -a 80 -C \"0-9\"\n"},
    };
    for (const auto& c : cases) {
        const run_result base = run_tarn(with(c.args, {"-v", "0"}));
        const run_result r = run_tarn(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, base.out) << "verbosity changes no text";
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_GE(lines.size(), 8u) << r.err;
        EXPECT_EQ(lines[0] + lines[1] + lines[2], banner);
        EXPECT_TRUE(std::regex_match(lines[3], build_line)) << lines[3];
        EXPECT_EQ(lines[4], c.options);
        EXPECT_EQ(lines[5], "# file: " + page + "\n");
        EXPECT_EQ(lines[6], "# using unicode\n");
        EXPECT_TRUE(std::regex_match(lines.back(), elapsed_line)) << lines.back();
        EXPECT_EQ(count_of(r.err, "Elapsed time: "), 1);
    }
}

TEST(CliVerbose, NoImageEndsTheRunBeforeRecognition) {
    // Bad magic bytes: the reader gives up and nothing further happens;
    // a run without any image fails.
    const run_result r = run_tarn({"-v", "1"}, "P7\n1 1\n255\n\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 8u) << r.err;
    EXPECT_EQ(lines[6], "# using unicode\n");
    EXPECT_EQ(lines[7], "\n");  // the reader's messages start on a line of their own
    EXPECT_EQ(lines[8].rfind("read-PNM-error: file number is", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("bad magic bytes"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Elapsed time"), std::string::npos) << r.err;
}

TEST(CliStream, EveryImageOfTheStreamIsProcessedAfresh) {
    const std::string first = page_pbm(), second = blank_pbm;
    // Each image of a stream gives what it gives alone, with the command
    // line parsed again (and its warnings repeated) for it.
    const run_result one = run_tarn({"-"}, first), two = run_tarn({"-"}, second);
    run_result r = run_tarn({"-f", "html", "-q"}, first + second);
    EXPECT_EQ(r.status, 0);
    const std::string warnings = "Warning: unknown format (-f html)\n" + unknown_option;
    EXPECT_EQ(r.out, one.out + two.out);
    EXPECT_EQ(r.err, warnings + one.err + warnings + two.err);

    r = run_tarn({"-v", "1", "-"}, first + second + first);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, one.out + two.out + one.out);
    EXPECT_EQ(count_of(r.err, banner), 3);
    EXPECT_EQ(count_of(r.err, "# file: -\n"), 3);
    EXPECT_EQ(count_of(r.err, "Elapsed time: "), 3);
}

TEST(CliStream, LaterImagesDoNotTruncateTheRedirections) {
    temp_dir dir;
    const std::string out = dir.file("out.txt"), log = dir.file("log.txt"), progress = dir.file("progress");
    const std::string first = page_pbm(), second = blank_pbm;
    const run_result one = run_tarn({"-e", "-"}, first), two = run_tarn({"-e", "-"}, second);

    run_result r = run_tarn({"-o", out, "-e", "-", "-f", "html", "-x", progress}, first + second);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    const std::string warning = "Warning: unknown format (-f html)\n";
    EXPECT_EQ(read_file(out), warning + one.out + warning + two.out);
    EXPECT_TRUE(std::filesystem::exists(progress));

    r = run_tarn({"-e", log, "-v", "1"}, first + second);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string logged = read_file(log);
    EXPECT_EQ(count_of(logged, banner), 2) << logged;
    EXPECT_EQ(count_of(logged, "Elapsed time: "), 2) << logged;
}

// An 8 x 4 page, 1 bit and one plane, run-length coded: white (240) with a
// 4 x 2 black block at the left of rows 1 and 2.
std::string block_pcx() {
    std::string h(128, '\0');
    h[0] = 10;  // ZSoft
    h[1] = 5;   // version
    h[2] = 1;   // run-length coded
    h[3] = 1;   // bits per pixel and plane
    h[8] = 7;   // xmax
    h[10] = 3;  // ymax
    h[65] = 1;  // planes
    h[66] = 1;  // bytes per line and plane
    h[68] = 1;  // palette type
    return h + "\xc1\xff" "\x0f" "\x0f" "\xc1\xff";
}

// The same page as a PGM with the values the PCX reader stores.
std::string block_pgm() {
    std::string s = "P5\n8 4\n255\n";
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++) s += static_cast<char>((y == 1 || y == 2) && x < 4 ? 0 : 240);
    return s;
}

TEST(CliInput, NamesContainingPcxGoToThePcxReader) {
    temp_dir dir;
    // A valid PBM, but the name routes it to the PCX reader, which rejects it.
    const std::string pbm = dir.file("scan.pcx.pnm");
    write_file(pbm, page_pbm());
    run_result r = run_tarn({pbm});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::regex_search(r.err, std::regex("^ERROR pcx L[0-9]+: "))) << r.err;

    // A real PCX file gives the page it holds; the same bytes under a PNM
    // name have no PNM magic.
    const std::string pcx = dir.file("page.pcx"), pgm = dir.file("page.pgm"), pnm = dir.file("page.pnm");
    write_file(pcx, block_pcx());
    write_file(pgm, block_pgm());
    write_file(pnm, block_pcx());
    r = run_tarn({pcx});
    const run_result same = run_tarn({pgm});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, same.out);
    EXPECT_EQ(r.err, same.err);
    r = run_tarn({pnm});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bad magic bytes"), std::string::npos) << r.err;
}

// The sample page that ships with the program, byte for byte: one line per
// text line, a blank between words, every character box printed as the
// unknown string when no recogniser names it (the shape rules are switched
// off with -m 256), nothing on standard error without -v.
TEST(CliOutput, SamplePageGivesExactlyItsLines) {
    const std::string sample = std::string(TARN_SOURCE_DIR) + "/samples/sample.pbm";
    const std::string lines[] = {
        "____ _____ _ _______ ____ ___ ______ ___ ____ __ ______",
        "__ ____ ___ ____ ____ _____ ______ ______ ____ ____ _____",
        "___ ______ ___ ____ _____ ____ ______ __ ___ ______ ____",
        "____ ___ ___ __ _ _____ _____ ____ __ ______ _______ __",
        "____ ___ ______ ___ __ _____ __ _ ____ ____ __ ______",
    };
    std::string text, html;
    for (const std::string& line : lines) {
        text += line + "\n";
        html += line + "<br />\n";
    }
    temp_dir cwd;
    run_result r = run_tarn({"-m", "256", sample}, "", cwd.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, text);
    EXPECT_EQ(r.err, "");
    r = run_tarn({"-m", "256", "-f", "HTML", sample}, "", cwd.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, html);
    EXPECT_EQ(r.err, "");
    r = run_tarn({"-m", "256", "-u", "?", "-f", "ASCII", sample}, "", cwd.path());
    EXPECT_EQ(r.status, 0);
    std::string questions = text;
    for (char& c : questions)
        if (c == '_') c = '?';
    EXPECT_EQ(r.out, questions);
}

TEST(CliInput, MissingFileIsFatal) {
    temp_dir dir;
    const std::string missing = dir.file("no such page.pbm");
    for (const std::vector<std::string>& args : {std::vector<std::string>{missing}, {"-i", missing, "-f", "XML"}}) {
        const run_result r = run_tarn(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(std::regex_match(r.err, std::regex("\nERROR pnm L[0-9]+: opening file " + literal(missing) + "\n")))
            << r.err;
    }
}

}  // namespace
