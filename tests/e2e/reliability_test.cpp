// Failures a script must be able to see, through the program: the text
// that cannot be written, the file of -o that a failed run must leave
// alone, converters that fail, rasters that end early, pages that are no
// text, debug pictures that cannot be written, and diagnostics that only
// -v may print.  Each case gives its exit status and the message that
// names the fault.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

using namespace std::string_literals;

namespace {

const std::string sample = std::string(TARN_SOURCE_DIR) + "/samples/sample.pbm";

bool have_program(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// The sample page as a raw PGM (P5): converters and the raw grey reader
// get a real page of text.
std::string sample_pgm() {
    const std::string pbm = read_file(sample);
    int w = 0, h = 0, at = 0;
    if (std::sscanf(pbm.c_str(), "P4 %d %d%n", &w, &h, &at) != 2) return "";
    const std::size_t row = (static_cast<std::size_t>(w) + 7) / 8;
    std::string pgm = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const auto byte = static_cast<unsigned char>(pbm[static_cast<std::size_t>(at + 1) + y * row + x / 8]);
            pgm += (byte >> (7 - x % 8) & 1) ? '\0' : '\xff';
        }
    return pgm;
}

// A one-pixel checkerboard: every light pixel is a hole of its own.
std::string checkerboard_pbm(int n) {
    std::string s = "P4\n" + std::to_string(n) + " " + std::to_string(n) + "\n";
    for (int y = 0; y < n; y++)
        for (int x = 0; x < (n + 7) / 8; x++) s += static_cast<char>(y % 2 ? 0x55 : 0xaa);
    return s;
}

// Runs tarn with standard output on /dev/full, or closed.
run_result run_with_stdout(const std::vector<std::string>& args, bool closed) {
    run_result r;
    temp_dir io;
    const std::string err_path = io.file("stderr");
    tarn_command command(args);
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int full = open("/dev/full", O_WRONLY);
        if (err < 0 || full < 0) _exit(127);
        dup2(err, STDERR_FILENO);
        if (closed)
            close(STDOUT_FILENO);
        else
            dup2(full, STDOUT_FILENO);
        close(full);
        close(err);
        execv(command.argv[0], command.argv.data());
        _exit(127);
    }
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR) return r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.err = read_file(err_path);
    return r;
}

// Files the run left in the directory (a temporary file must not stay).
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReliabilityOutput, TextThatCannotBeWrittenFailsTheRun) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool closed;  // standard output closed, else on /dev/full
        std::string message;
    } cases[] = {
        {"-o on a full disk", {"-o", "/dev/full", sample}, false,
         "tarn: cannot write the text to /dev/full: No space left on device\n"},
        {"standard output on a full disk", {sample}, false,
         "tarn: cannot write the text to standard output: No space left on device\n"},
        {"standard output closed", {sample}, true,
         "tarn: cannot write the text to standard output: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = run_with_stdout(c.args, c.closed);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
    }
}

TEST(ReliabilityOutput, OutputFileIsReplacedOnlyByAResult) {
    const run_result plain = run_tarn({sample});
    ASSERT_EQ(plain.status, 0);
    const std::string old_text = "old text\n";
    const struct {
        const char* name;
        std::vector<std::string> args;  // "OUT" is the output file, "IN" a copy of the sample
        std::string stdin_data;
        int status;
        std::string err;   // a regular expression searched in standard error
        std::string file;  // what OUT holds afterwards; "-" for no file
        bool existed;      // OUT holds old_text before the run
    } cases[] = {
        {"output is the input", {"-o", "IN", "IN"}, "", 0, "^$", plain.out, false},
        {"missing input keeps the old file", {"-o", "OUT", "missing.pgm"}, "", 1, "opening file", old_text, true},
        {"missing input creates no file", {"-o", "OUT", "missing.pgm"}, "", 1, "opening file", "-", false},
        {"help keeps the old file", {"-o", "OUT", "-h"}, "", 0, "using: tarn", old_text, true},
        {"a page, then a broken one: the page is kept", {"-o", "OUT"}, read_file(sample) + "P5 3 2 255\n", 1,
         "ERROR pnm L[0-9]+: read\n", plain.out, true},
        {"diagnostics sent into the file are kept", {"-o", "OUT", "-e", "-", "missing.pgm"}, "", 1, "^$",
         "\nERROR pnm L2: opening file missing.pgm\n", true},
        {"blank page replaces the old file", {"-o", "OUT", "-"}, white_pbm(8, 8), 0,
         "^# no boxes found - stopped\n$", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir;
        const std::string out = dir.file("out.txt"), in = dir.file("page.pbm");
        write_file(in, read_file(sample));
        if (c.existed) write_file(out, old_text);
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(a == "OUT" ? out : a == "IN" ? in : a);
        const std::string target = c.args[1] == "IN" ? in : out;
        const run_result r = run_tarn(args, c.stdin_data, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(std::regex_search(r.err, std::regex(c.err))) << r.err;
        if (c.file == "-")
            EXPECT_FALSE(std::filesystem::exists(target));
        else
            EXPECT_EQ(read_file(target), c.file);
        // Nothing but the files of the case: no temporary file stays.
        std::vector<std::string> expected{"page.pbm"};
        if (c.file != "-" && target == out) expected.insert(expected.begin(), "out.txt");
        EXPECT_EQ(names_in(dir.path()), expected);
    }
}

TEST(ReliabilityOutput, FileWithoutRoomForATemporaryOneIsCutOnlyAtTheEnd) {
    // A name of 250 bytes leaves no room for the temporary name's ending:
    // the file is written in place, and still only replaced by a result.
    temp_dir dir;
    const std::string out = dir.file(std::string(250, 'a'));
    const std::string old_text(5000, 'x');
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string stdin_data;
        int status;
        std::string file;
    } cases[] = {
        {"missing input keeps the old file", {"-o", out, "missing.pgm"}, "", 1, old_text},
        {"a page replaces it, the rest of the old file cut away", {"-o", out, sample}, "", 0, run_tarn({sample}).out},
        {"a blank page leaves it empty", {"-o", out, "-"}, white_pbm(8, 8), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(out, old_text);
        const run_result r = run_tarn(c.args, c.stdin_data, dir.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(read_file(out), c.file);
        EXPECT_EQ(names_in(dir.path()).size(), 1u);
    }
}

TEST(ReliabilityInput, ConverterFailuresAndShortRastersFailTheRun) {
    if (!have_program("gzip")) GTEST_SKIP() << "gzip is not installed";
    const std::string pgm = sample_pgm();
    ASSERT_FALSE(pgm.empty());
    temp_dir dir;
    const std::string one = dir.file("one.pgm"), two = dir.file("two.pgm");
    write_file(one, pgm);
    write_file(two, pgm + pgm);
    ASSERT_EQ(std::system(("gzip -k '" + one + "' '" + two + "'").c_str()), 0);
    const std::string gz_one = read_file(one + ".gz"), gz_two = read_file(two + ".gz");
    // The stored check sum of the data, the 8 bytes before the end, spoilt:
    // gzip writes all the data, then reports the error.
    std::string bad_crc = gz_two;
    bad_crc[bad_crc.size() - 8] ^= 0x5a;
    const run_result page = run_tarn({one});
    ASSERT_EQ(page.status, 0);

    const std::string converter = "ERROR pnm L[0-9]+: converter failed \\(exit status 1\\): gzip -cd '";
    const struct {
        const char* name;
        std::string file_name;  // the input, written with bytes
        std::string bytes;
        std::string out;  // standard output
        std::string err;  // regular expression searched in standard error
    } cases[] = {
        {"corrupt data after two pages: both printed first", "bad-crc.pgm.gz", bad_crc, page.out + page.out,
         "crc error[^]*" + converter},
        {"truncated compressed page", "cut.pgm.gz", gz_one.substr(0, gz_one.size() / 2), "",
         "ERROR pnm L[0-9]+: read\n[^]*" + converter},
        {"no compressed data at all", "text.pgm.gz", "this is no gzip file\n", "",
         "unexpected EOF\n[^]*" + converter},
        {"P5 header without raster", "empty.pgm", "P5\n20 10\n255\n", "", "^\nERROR pnm L[0-9]+: read\n$"},
        {"P5 raster cut short", "short.pgm", pgm.substr(0, pgm.size() - 100), "", "^\nERROR pnm L[0-9]+: read\n$"},
        {"P6 raster cut short", "short.ppm", "P6\n4 4\n255\n" + std::string(40, '\x7f'), "",
         "^\nERROR pnm L[0-9]+: read\n$"},
        {"P4 raster cut short, for comparison", "short.pbm", "P4\n16 4\n\x00\x00"s, "",
         "^\nERROR pnm L[0-9]+: read\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.file_name);
        write_file(path, c.bytes);
        const run_result r = run_tarn({path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(std::regex_search(r.err, std::regex(c.err))) << r.err;
    }
}

// An 8-bit one-plane PCX of a grey page whose palette lists the greys in
// reverse: read as raw indices the page would be a negative.
std::string palette_pcx(const std::string& pgm) {
    int w = 0, h = 0, at = 0;
    std::sscanf(pgm.c_str(), "P5 %d %d 255%n", &w, &h, &at);
    const std::size_t start = static_cast<std::size_t>(at) + 1;
    const int line = w + w % 2;  // bytes per line are even
    std::string s(128, '\0');
    s[0] = 10, s[1] = 5, s[2] = 0, s[3] = 8;
    s[8] = static_cast<char>((w - 1) & 255), s[9] = static_cast<char>((w - 1) >> 8);
    s[10] = static_cast<char>((h - 1) & 255), s[11] = static_cast<char>((h - 1) >> 8);
    s[65] = 1;
    s[66] = static_cast<char>(line & 255), s[67] = static_cast<char>(line >> 8);
    s[68] = 2;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < line; x++)
            s += static_cast<char>(x < w ? 255 - static_cast<unsigned char>(pgm[start + y * w + x]) : 0);
    }
    s += '\x0c';
    for (int i = 0; i < 256; i++) s += std::string(3, static_cast<char>(255 - i));
    return s;
}

TEST(ReliabilityInput, EightBitPcxIsReadThroughItsPalette) {
    const std::string pgm = sample_pgm();
    ASSERT_FALSE(pgm.empty());
    temp_dir dir;
    write_file(dir.file("page.pgm"), pgm);
    write_file(dir.file("page.pcx"), palette_pcx(pgm));
    const run_result grey = run_tarn({dir.file("page.pgm")});
    const run_result pcx = run_tarn({dir.file("page.pcx")});
    ASSERT_EQ(grey.status, 0);
    EXPECT_NE(grey.out, "");
    EXPECT_EQ(pcx.status, 0);
    EXPECT_EQ(pcx.out, grey.out);
    EXPECT_EQ(pcx.err, grey.err);
}

TEST(ReliabilityPages, NoTextPagesAndQuietDiagnostics) {
    // A blank page has no contrast, and its one grey value is no range for
    // the threshold: neither note is written without -v.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string page;
        int status;
        std::string err;  // regular expression matched against the whole of standard error
    } cases[] = {
        {"checkerboard: components beyond the budget", {"-"}, checkerboard_pbm(500), 1,
         "\nERROR scan_boxes: more than 100000 components on a 500 x 500 page, far more than a page of text "
         "has: stopped\n"},
        {"blank page: only the notice", {"-"}, white_pbm(64, 64), 0, "# no boxes found - stopped\n"},
        {"blank page, verbose: the threshold notes too", {"-v", "1", "-"}, white_pbm(64, 64), 0,
         "[^]*NOT NORMAL, thresholdValue = 160\n[^]*# thresholdValue out of range 255..255, reset to 255\n[^]*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir cwd;
        const run_result r = run_tarn(c.args, c.page, cwd.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
    }
}

TEST(ReliabilityPages, DebugPictureThatCannotBeWrittenFailsTheRun) {
    temp_dir cwd;
    // Every form the picture may take is a directory: none can be written.
    for (const char* name : {"out10.png", "out10.ppm.gz", "out10.ppm"})
        std::filesystem::create_directory(cwd.file(name));
    const run_result r = run_tarn({"-v", "32", sample}, "", cwd.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("\nERROR pnm L[0-9]+: (write|open)\n"))) << r.err;
}

}  // namespace
